#include "engine/render/TilemapRenderer.h"

#include "engine/core/Scene.h"
#include "engine/physics/Tilemap.h"
#include "engine/render/RenderSystem.h"

namespace gh {

Tilemap* TilemapRenderer::tilemap() const {
    return getComponent<Tilemap>();
}

void TilemapRenderer::onCreate() {
    if (auto* sys = scene().findSystem<RenderSystem>()) sequence_ = sys->nextSequence();
}

void TilemapRenderer::onEnable() {
    if (auto* sys = scene().findSystem<RenderSystem>()) sys->add(this);
}

void TilemapRenderer::onDisable() {
    if (auto* sys = scene().findSystem<RenderSystem>()) sys->remove(this);
}

}  // namespace gh
