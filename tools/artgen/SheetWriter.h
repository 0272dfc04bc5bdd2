#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tools/artgen/ArtSheet.h"

namespace gemhop::tools {

// Lays out an ArtSheet and writes <name>.png, <name>.sheet.json and, for a tileset, the Tiled
// tileset <name>.tsj into one folder.
// A rectangle of a picture's pixels, from its top-left.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelBox&) const = default;
};

class SheetWriter {
  public:
    // The collision rectangle a solid tile gets in the Tiled tileset: around its opaque pixels,
    // when they do not fill the tile. Nothing for a tile that fills its cell or is not solid.
    static std::optional<PixelBox> collision(const SheetImage& tile);

    struct Placement {
        int x = 0;
        int y = 0;
    };
    struct Layout {
        int width = 0;
        int height = 0;
        std::vector<Placement> places;  // one per image, same order
    };

    // Tiles sit on their grid cell; other sheets put the frames of a sprite side by side and
    // shelve sprites in source order, one transparent pixel apart so filtering never bleeds.
    static Layout layout(const ArtSheet& sheet);

    static void write(const ArtSheet& sheet, const std::filesystem::path& folder);
};

}  // namespace gemhop::tools
