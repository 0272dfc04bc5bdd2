#include "engine/render/TilemapRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

Tilemap* TilemapRenderer::tilemap() const {
    return getComponent<Tilemap>();
}

}  // namespace gh
