#pragma once
#include "engine/physics/Collider.h"
#include "engine/tiles/TileMapData.h"

namespace gh {

// A run of solid cells merged into one rectangle, in cells (row 0 at the top).
struct TileRect {
    int col = 0, row = 0, cols = 0, rows = 0;
    bool operator==(const TileRect&) const = default;
};

// Solid geometry from the non-empty cells of a tile layer of the Tilemap on the same object:
// runs of cells along each row, then equal runs of consecutive rows, merged into rectangles,
// so a level is a few boxes rather than one per tile. A tile with a collision rectangle in its
// tileset (a plank drawn in the top half of its cell) collides with that rectangle only;
// such cells join their equal neighbours along a row. Takes the object's layer like any
// collider; without a RigidBody it is static.
//
// Fields: layer (a tile layer of the Tilemap's map; empty = the Tilemap's own layer), offset,
// isTrigger, friction (0.4), bounciness (0).
class TilemapCollider : public Collider {
  public:
    static void registerType(Registry& registry);

    const std::string& layerName() const { return layer_; }
    // The merged rectangles of cells solid over their whole area, as of the last enable.
    const std::vector<TileRect>& rects() const { return rects_; }
    // The merge, on its own (greedy: rows first, then equal runs downwards).
    static std::vector<TileRect> mergeCells(const TileLayer& layer);
    // Every box, partial cells first, in the object's local space before scale.
    const std::vector<ColliderShape>& localShapes() const { return cache_; }
    // The layer it is built from, or null (no Tilemap, no map, or no such layer).
    const TileLayer* tileLayer() const;

    void onEnable() override;

  protected:
    void shapes(std::vector<ColliderShape>& out) const override;

  private:
    std::string layer_;
    std::vector<TileRect> rects_;
    std::vector<ColliderShape> cache_;  // rects_ in local space
};

}  // namespace gh
