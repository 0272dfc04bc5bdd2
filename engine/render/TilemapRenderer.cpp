/*
 * Registers the tile-map renderer's sorting fields and looks up the Tilemap component on every
 * call, so no pointer is stored that could go stale.
 */
#include "engine/render/TilemapRenderer.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

void TilemapRenderer::registerType(Registry& r) {
    r.component<TilemapRenderer>("TilemapRenderer")
        .field("sortingLayer", &TilemapRenderer::sortingLayer)
        .field("sortingOrder", &TilemapRenderer::sortingOrder);
}

Tilemap* TilemapRenderer::tilemap() const {
    return getComponent<Tilemap>();
}

}  // namespace gh
