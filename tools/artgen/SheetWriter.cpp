/*
 * Packs the pictures of an ArtSheet into one PNG and writes a JSON description beside it, plus a
 * .tsj file for tilesets. layout chooses the positions first, and write uses them for both the
 * pixels and the descriptions, so the two agree. Places are matched to images by index alone, so
 * layout must add exactly one place per image, in the sheet's order.
 */
#include "tools/artgen/SheetWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <stb/stb_image_write.h>

namespace gemhop::tools {

namespace {

// The gap and shelf width apply to packed sprites only; tiles sit edge to edge, matching the zero
// margin and spacing written to the .tsj.
constexpr int kGap = 1;
constexpr int kShelfWidth = 256;
constexpr int kMaxSheetSide = 8192;

void writeFile(const std::filesystem::path& path, const void* data, size_t size) {
    // Write beside the target and rename, so a failed run never leaves half a file behind.
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes the stream, writing out its buffered bytes, before the file is
        // renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error(path.string() + ": cannot write the file");
    }
    std::filesystem::rename(temp, path);
}

// The smallest rectangle holding every pixel that is not fully transparent.
PixelBox opaqueBounds(const Canvas& c) {
    // The bounds start inside out, so the first opaque pixel sets all four, and x1 is still -1 if
    // there is none.
    int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y).a > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // Both edges are inclusive, hence the + 1: columns 2 to 5 are 4 pixels wide.
    return x1 < 0 ? PixelBox{} : PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool hasProperty(const SheetImage& img, const char* name) {
    // Only the JSON value true counts; the string "true", or an entry with no value, does not
    // match.
    for (const auto& p : img.properties)
        if (p.value("name", "") == name && p.value("value", nlohmann::ordered_json()) == true)
            return true;
    return false;
}

// Tiled's per-tile collision shape: one rectangle, in the tile's pixels from its top-left.
nlohmann::ordered_json collisionGroup(const PixelBox& b) {
    return {{"type", "objectgroup"},
            {"draworder", "index"},
            {"objects", nlohmann::ordered_json::array({{{"id", 1},
                                                        {"x", b.x},
                                                        {"y", b.y},
                                                        {"width", b.w},
                                                        {"height", b.h},
                                                        {"rotation", 0},
                                                        {"visible", true}}})}};
}

void writeJson(const std::filesystem::path& path, const nlohmann::ordered_json& json) {
    std::string text = json.dump(2) + "\n";
    writeFile(path, text.data(), text.size());
}

}  // namespace

// Gives a box only to a solid tile that is partly filled. A 16x16 tile with just its lower eight
// rows drawn yields x 0, y 8, 16 wide, 8 high; a full or blank tile yields nothing.
std::optional<PixelBox> SheetWriter::collision(const SheetImage& tile) {
    if (!hasProperty(tile, "solid")) return {};
    const PixelBox box = opaqueBounds(tile.canvas);
    if (box.w > 0 && (box.w < tile.canvas.width() || box.h < tile.canvas.height())) return box;
    return {};
}

// Returns one place per image, in the order of sheet.images, and the total size.
SheetWriter::Layout SheetWriter::layout(const ArtSheet& sheet) {
    Layout out;
    if (sheet.tileset) {
        const TilesetLayout& t = *sheet.tileset;
        int last = 0;
        for (const SheetImage& img : sheet.images) {
            last = std::max(last, img.tileIndex);
            // A tile's index fixes its cell, whatever the source order: with 8 columns of 16x16
            // tiles, index 10 lands at (32, 16).
            out.places.push_back({img.tileIndex % t.columns * t.tileWidth,
                                  img.tileIndex / t.columns * t.tileHeight});
        }
        out.width = t.columns * t.tileWidth;
        // The height reaches the row of the highest index, so unused cells before it still take up
        // space: a last index of 10 in 8 columns needs 2 rows.
        out.height = (last / t.columns + 1) * t.tileHeight;
        return out;
    }
    // A picture wider than the default widens every shelf, so each picture fits on a shelf by
    // itself.
    int shelfWidth = kShelfWidth;
    for (const SheetImage& img : sheet.images)
        shelfWidth = std::max(shelfWidth, img.canvas.width());
    int x = 0, y = 0, shelfHeight = 0;
    auto newShelf = [&] {
        y += shelfHeight + kGap;
        x = 0;
        shelfHeight = 0;
    };
    for (size_t i = 0; i < sheet.images.size(); ++i) {
        const SheetImage& img = sheet.images[i];
        // At the first picture of a group the whole group is measured, to keep its frames on one
        // shelf. At x = 200, three 20-pixel frames measure 63 with gaps; 200 + 63 - 1 = 262
        // exceeds 256, so a new shelf starts. Groups are recognised by neighbours, so their images
        // must be adjacent.
        if (i == 0 || sheet.images[i - 1].group != img.group) {
            int groupWidth = 0;
            for (size_t j = i; j < sheet.images.size() && sheet.images[j].group == img.group; ++j)
                groupWidth += sheet.images[j].canvas.width() + kGap;
            if (x > 0 && x + groupWidth - kGap > shelfWidth) newShelf();
        }
        // A group wider than a shelf still has to break between frames. Testing x > 0 avoids
        // leaving an empty shelf behind.
        if (x > 0 && x + img.canvas.width() > shelfWidth) newShelf();
        out.places.push_back({x, y});
        x += img.canvas.width() + kGap;
        shelfHeight = std::max(shelfHeight, img.canvas.height());
        // x already includes the gap after this picture, which the sheet's edge does not need.
        out.width = std::max(out.width, x - kGap);
    }
    out.height = y + shelfHeight;
    return out;
}

void SheetWriter::write(const ArtSheet& sheet, const std::filesystem::path& folder) {
    const Layout l = layout(sheet);
    // Checked before the pixel buffer is allocated and before any file is written.
    if (l.width > kMaxSheetSide || l.height > kMaxSheetSide)
        throw std::runtime_error(sheet.name + ": the sheet would be " + std::to_string(l.width) +
                                 "x" + std::to_string(l.height) + " pixels, more than " +
                                 std::to_string(kMaxSheetSide) + " a side");
    // Starting from zeros leaves gaps and unused tile cells fully transparent.
    std::vector<unsigned char> rgba(static_cast<size_t>(l.width) * l.height * 4, 0);
    for (size_t i = 0; i < sheet.images.size(); ++i) {
        const Canvas& c = sheet.images[i].canvas;
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                Rgba p = c.at(x, y);
                // The cast comes first so that the multiplication is done in size_t. The result is
                // a byte offset, four per pixel: the corner of a tile at (32, 16) in a 128-wide
                // sheet is (16 * 128 + 32) * 4 = 8320.
                size_t o =
                    (static_cast<size_t>(l.places[i].y + y) * l.width + l.places[i].x + x) * 4;
                rgba[o] = p.r;
                rgba[o + 1] = p.g;
                rgba[o + 2] = p.b;
                rgba[o + 3] = p.a;
            }
        }
    }
    std::vector<unsigned char> png;
    // stb takes a plain function pointer, so the lambda captures nothing and receives the vector
    // through context.
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(context)->insert(
            static_cast<std::vector<unsigned char>*>(context)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, l.width, l.height, 4, rgba.data(), l.width * 4))
        throw std::runtime_error(sheet.name + ": cannot encode the PNG");

    // The folder must exist before writeFile opens its temporary file there.
    std::filesystem::create_directories(folder);
    const std::string image = sheet.name + ".png";
    writeFile(folder / image, png.data(), png.size());

    // One sprite a line keeps the description readable and its diffs small.
    std::string json = "{\n  \"image\": " + nlohmann::json(image).dump() +
                       ",\n  \"pixelsPerUnit\": " + std::to_string(sheet.pixelsPerUnit) +
                       ",\n  \"sprites\": {";
    for (size_t i = 0; i < sheet.images.size(); ++i) {
        const SheetImage& img = sheet.images[i];
        // The rect is measured in pixels from the sheet's top-left, but the pivot is a fraction
        // from the picture's bottom-left.
        nlohmann::ordered_json entry = {
            {"rect", {l.places[i].x, l.places[i].y, img.canvas.width(), img.canvas.height()}},
            {"pivot", {img.pivotX, img.pivotY}}};
        json += (i ? ",\n    " : "\n    ") + nlohmann::json(img.name).dump() + ": " + entry.dump();
    }
    json += "\n  }\n}\n";
    writeFile(folder / (sheet.name + ".sheet.json"), json.data(), json.size());

    if (!sheet.tileset) return;
    const TilesetLayout& t = *sheet.tileset;
    nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
    // Sorting pointers puts the tiles in id order without copying canvases or disturbing the image
    // order that places depends on.
    std::vector<const SheetImage*> byIndex;
    for (const SheetImage& img : sheet.images) byIndex.push_back(&img);
    std::sort(byIndex.begin(), byIndex.end(),
              [](const SheetImage* a, const SheetImage* b) { return a->tileIndex < b->tileIndex; });
    for (const SheetImage* img : byIndex) {
        // Skipping these tiles loses no collision box, because a box requires the solid property.
        if (img->properties.empty()) continue;
        nlohmann::ordered_json tile = {{"id", img->tileIndex}, {"properties", img->properties}};
        if (auto box = collision(*img)) tile["objectgroup"] = collisionGroup(*box);
        tiles.push_back(std::move(tile));
    }
    // The tile count covers the whole grid, unused cells included: 8 columns and a height of 32
    // with 16-pixel tiles give 16.
    nlohmann::ordered_json tsj = {{"type", "tileset"},
                                  {"version", "1.10"},
                                  {"name", sheet.name},
                                  {"image", image},
                                  {"imagewidth", l.width},
                                  {"imageheight", l.height},
                                  {"tilewidth", t.tileWidth},
                                  {"tileheight", t.tileHeight},
                                  {"columns", t.columns},
                                  {"tilecount", t.columns * (l.height / t.tileHeight)},
                                  {"margin", 0},
                                  {"spacing", 0}};
    if (!tiles.empty()) tsj["tiles"] = tiles;
    writeJson(folder / (sheet.name + ".tsj"), tsj);
}

}  // namespace gemhop::tools
