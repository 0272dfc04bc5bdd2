/*
 * Registers the component's fields and turns the map's downward rows and pixel offsets into the
 * object's local space, where y grows upward. cellCorner() builds on layerOrigin(), which scales
 * the layer's pixel offset by unitsPerPixel().
 */
#include "engine/tiles/Tilemap.h"

#include "engine/core/Registry.h"
#include "engine/core/TypeBuilder.h"

namespace gh {

void Tilemap::registerType(Registry& registry) {
    registry.component<Tilemap>("Tilemap")
        .field("map", &Tilemap::map_, kRequired)
        .field("layer", &Tilemap::layer_)
        .field("color", &Tilemap::color_)
        .field("tileSize", &Tilemap::tileSize_)
        .field("origin", &Tilemap::origin_)
        .validate([](const Tilemap& t) -> std::string {
            // An unset map passes this check. With a map set, an empty layer name gets this far
            // only when the map has no tile layers at all.
            if (!t.map_ || t.tileLayer()) return {};
            if (t.layer_.empty()) return t.mapPath() + " has no tile layers";
            return "layer \"" + t.layer_ + "\": " + t.mapPath() +
                   " has no such tile layer (it has " + t.map_->layerNames() + ")";
        });
}

const TileLayer* Tilemap::tileLayer() const {
    if (!map_) return nullptr;
    if (!layer_.empty()) return map_->layer(layer_);
    return map_->layers().empty() ? nullptr : &map_->layers().front();
}

Vec2 Tilemap::unitsPerPixel() const {
    if (!map_) return {0, 0};
    return {tileSize_.x / static_cast<float>(map_->tileWidth()),
            tileSize_.y / static_cast<float>(map_->tileHeight())};
}

Vec2 Tilemap::layerOrigin(const TileLayer& layer) const {
    const Vec2 upp = unitsPerPixel();
    return {origin_.x + layer.offsetPixels.x * upp.x, origin_.y - layer.offsetPixels.y * upp.y};
}

Vec2 Tilemap::cellCorner(const TileLayer& layer, int col, int row) const {
    const Vec2 o = layerOrigin(layer);
    // Uses row + 1 because the corner wanted is the bottom one: with the layer origin at (0, 0)
    // and tileSize (1, 1), cell (2, 0) gives (2, -1).
    return {o.x + static_cast<float>(col) * tileSize_.x,
            o.y - static_cast<float>(row + 1) * tileSize_.y};
}

}  // namespace gh
