#pragma once
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tiles/TileMapData.h"

namespace gh {

class Registry;

// One tile layer of a Tiled map placed in the scene. The map's top-left corner sits at
// `origin` in the object's local space and each cell is `tileSize` world units (before the
// object's scale); rows go down from there, as in Tiled. The layer's own offset in Tiled moves
// it by the same pixels-to-units ratio (tileSize / the map's cell pixels), which also sizes
// tiles of tilesets whose tiles are larger than the map's cells (drawn from the cell's
// bottom-left corner, as Tiled does). Drawing is the renderer's; this holds the data and the
// geometry that drawing and TilemapCollider share.
//
// Fields: map (a .tmj content path, required), layer (a tile layer name; empty = the map's
// first tile layer), color ([1, 1, 1, 1], multiplied into every tile), tileSize ([1, 1]),
// origin ([0, 0]).
class Tilemap : public Component {
  public:
    static void registerType(Registry& registry);

    const TileMapData* map() const { return map_.get(); }
    const std::string& mapPath() const { return map_.path(); }
    const std::string& layerName() const { return layer_; }
    // The layer drawn: the one named, else the map's first tile layer; null without either.
    const TileLayer* tileLayer() const;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    Vec2 tileSize() const { return tileSize_; }
    Vec2 origin() const { return origin_; }

    // Top-left corner of cell (0, 0) of a layer, in the object's local space.
    Vec2 layerOrigin(const TileLayer& layer) const;
    // Bottom-left corner of a cell, in the object's local space; the cell spans tileSize().
    Vec2 cellCorner(const TileLayer& layer, int col, int row) const;
    // World units per pixel of the map's cells, on each axis.
    Vec2 unitsPerPixel() const;

  private:
    AssetRef<TileMapData> map_;
    std::string layer_;
    Color color_;
    Vec2 tileSize_{1, 1};
    Vec2 origin_;
};

}  // namespace gh
