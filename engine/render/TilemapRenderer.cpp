#include "engine/render/TilemapRenderer.h"

#include "engine/core/Scene.h"
#include "engine/physics/Tilemap.h"
#include "engine/render/RenderSystem.h"

namespace gh {

Tilemap* TilemapRenderer::tilemap() const {
    return getComponent<Tilemap>();
}

}  // namespace gh
