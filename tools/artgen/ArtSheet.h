#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/artgen/Canvas.h"

namespace gemhop::tools {

// One picture that ends up in the sheet: a sprite, one frame of an animated sprite, or a tile.
struct SheetImage {
    std::string name;
    Canvas canvas;
    double pivotX = 0.5;  // fractions of the width and height, from the bottom-left
    double pivotY = 0.5;
    int line = 0;        // where it was declared
    int group = 0;       // frames of one sprite share a group and sit side by side
    int tileIndex = -1;  // tilesets only
    nlohmann::ordered_json properties = nlohmann::ordered_json::array();  // Tiled tile properties
};

struct TilesetLayout {
    int tileWidth = 16;
    int tileHeight = 16;
    int columns = 8;
};

// Everything an .art source describes, ready to be laid out and written.
struct ArtSheet {
    std::string name;
    int pixelsPerUnit = 16;
    std::optional<TilesetLayout> tileset;
    std::vector<SheetImage> images;  // in source order
};

}  // namespace gemhop::tools
