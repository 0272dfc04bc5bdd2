#pragma once

#include <filesystem>
#include <vector>

#include "tools/artgen/ArtSheet.h"

namespace gemhop::tools {

// Lays out an ArtSheet and writes <name>.png, <name>.sheet.json and, for a tileset, the Tiled
// tileset <name>.tsj into one folder.
class SheetWriter {
  public:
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
