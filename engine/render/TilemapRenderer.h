#pragma once
#include <cstdint>

#include "engine/render/RenderListed.h"
#include "engine/render/SortingLayer.h"

namespace gh {

class Registry;
class Tilemap;

// Draws the tile layer of the Tilemap on its object, in the tile map's colour (its alpha
// fades the whole layer) and the layer's opacity, sorted among sprites by sorting layer and
// order. Only the cells in view are drawn, each tileset's in one batch.
class TilemapRenderer : public RenderListed<TilemapRenderer> {
  public:
    static void registerType(Registry& registry);

    SortingLayer sortingLayer;
    int sortingOrder = 0;

    Tilemap* tilemap() const;
};

}  // namespace gh
