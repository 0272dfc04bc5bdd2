#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/render/SortingLayer.h"

namespace gh {

class Tilemap;

// Draws the tile layer of the Tilemap on its object, in the tile map's colour (its alpha
// fades the whole layer) and the layer's opacity, sorted among sprites by sorting layer and
// order. Only the cells in view are drawn, each tileset's in one batch.
class TilemapRenderer : public Component {
  public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    Tilemap* tilemap() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    uint64_t sequence() const { return sequence_; }

  private:
    uint64_t sequence_ = 0;
};

}  // namespace gh
