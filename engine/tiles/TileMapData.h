#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace gh {

class ContentRoot;

// Flip bits of a cell, as Tiled keeps them in the top bits of a gid.
enum TileFlip : uint8_t {
    kTileFlipHorizontal = 1,
    kTileFlipVertical = 2,
    kTileFlipDiagonal = 4,  // swap x and y (applied before the other two)
};

struct TileCell {
    uint32_t gid = 0;   // global tile id without flip bits; 0 is an empty cell
    uint8_t flips = 0;  // TileFlip bits
    bool empty() const { return gid == 0; }
};

struct TileLayer {
    std::string name;
    int width = 0, height = 0;    // in cells; the map's size
    Vec2 offsetPixels;            // Tiled's layer offset (x right, y down), groups included
    float opacity = 1;            // groups included
    bool visible = true;          // groups included
    std::vector<TileCell> cells;  // row-major, row 0 at the top (Tiled's order)
    const TileCell& at(int col, int row) const {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(width) +
                     static_cast<size_t>(col)];
    }
};

// The solid part of a tile, in its pixels from the top-left (Tiled's collision rectangle).
struct TileBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const TileBox&) const = default;
};

// An object of a Tiled object layer (a point or a rectangle).
struct TileObject {
    int id = 0;           // Tiled's object id, unique in the map
    std::string name;     // may be empty
    std::string type;     // Tiled's "type" (or "class" since Tiled 1.9)
    Vec2 positionPixels;  // x right, y down from the map's top-left, layer offsets included
    Vec2 sizePixels;
    nlohmann::json properties = nlohmann::json::object();  // custom properties as {name: value}
    std::string place;  // "maps/a.tmj: layer \"Things\", object 3 \"gem1\"" for messages
};

struct ObjectLayer {
    std::string name;
    std::vector<TileObject> objects;  // in the layer's order
};

// One tileset: a single sheet image cut into a grid.
struct Tileset {
    std::string name;
    uint32_t firstGid = 1;
    std::string image;  // content path of the sheet (relative to the tileset's own file in Tiled)
    int imageWidth = 0, imageHeight = 0;
    int tileWidth = 0, tileHeight = 0;  // pixels; may differ from the map's cell size
    int tileCount = 0, columns = 0;
    int margin = 0, spacing = 0;
    Vec2 tileOffsetPixels;  // Tiled's "tileoffset" (x right, y down)
    // Custom properties per local tile id, as {name: value}; tiles without any are absent.
    std::vector<std::pair<int, nlohmann::json>> tileProperties;
    // Collision rectangles per local tile id (the bounds of the tile's rectangle objects);
    // tiles without one are solid over their whole cell.
    std::vector<std::pair<int, TileBox>> tileShapes;
};

// What a renderer needs to draw one cell.
struct TileSource {
    const Tileset* tileset = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // source rectangle in the sheet, pixels
    uint8_t flips = 0;                        // TileFlip bits of the cell
};

// A Tiled map (.tmj, JSON format): orthogonal and finite; tile layers as CSV arrays or base64
// (uncompressed, zlib or gzip); tilesets embedded or external (.tsj, "source" relative to the
// map file). Image layers are skipped; group layers are flattened into their tile and object
// layers, in drawing order; an object layer's objects keep their custom properties. Read-only once
// loaded; every gid of every layer is known to lie in a tileset, so lookups need no checks.
class TileMapData {
  public:
    // Loads and checks a map; throws DataError naming the file (and the layer) on bad data.
    static std::shared_ptr<TileMapData> load(const ContentRoot& content, const std::string& path);

    const std::string& path() const { return path_; }
    int width() const { return width_; }  // cells
    int height() const { return height_; }
    int tileWidth() const { return tileWidth_; }  // pixels of one cell
    int tileHeight() const { return tileHeight_; }

    const std::vector<TileLayer>& layers() const { return layers_; }
    // The first tile layer of that name, or null.
    const TileLayer* layer(std::string_view name) const;
    std::string layerNames() const;  // "Ground, Decor" (for messages)

    const std::vector<ObjectLayer>& objectLayers() const { return objectLayers_; }

    const std::vector<Tileset>& tilesets() const { return tilesets_; }  // by firstGid
    const Tileset* tilesetOf(uint32_t gid) const;
    // Sheet and source rectangle of a cell; false for an empty cell.
    bool source(const TileCell& cell, TileSource& out) const;
    // The collision rectangle of a tile, or null for the whole tile.
    const TileBox* tileShape(uint32_t gid) const;
    // A custom property of a tile, or null.
    const nlohmann::json* tileProperty(uint32_t gid, std::string_view name) const;

  private:
    friend class TileMapParser;
    std::string path_;
    int width_ = 0, height_ = 0, tileWidth_ = 0, tileHeight_ = 0;
    std::vector<TileLayer> layers_;
    std::vector<ObjectLayer> objectLayers_;
    std::vector<Tileset> tilesets_;
};

}  // namespace gh
