/*
 * Writes a tileset and small map files, draws them through the Tilemap and TilemapRenderer
 * components and checks the outcome. One test compares screenshot pixels to see that cells land in
 * place, flip, take the map's colour and sort against sprites. The other uses a map far larger
 * than the view and reads the renderer's counters instead of pixels. Both share the same camera
 * text, and both need the art and map files on disk before the scene that names them is loaded.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderService.h"
#include "tests/engine/render/ArtFixture.h"
#include "tests/support/TestRuntime.h"

using namespace gh;
using test::Rgba;

namespace {

// A tileset of four 16-pixel tiles: red, "lr" (green left half, yellow right), blue, white.
void tileArt(const test::ArtFixture& art) {
    art.png("art/tiles.png", 64, 16, [](int x, int) {
        if (x < 16) return Rgba{255, 0, 0, 255};
        if (x < 32) return x < 24 ? Rgba{0, 255, 0, 255} : Rgba{255, 255, 0, 255};
        if (x < 48) return Rgba{0, 0, 255, 255};
        return Rgba{255, 255, 255, 255};
    });
    // Gives a plain sprite the same blue square that the map uses as tile 3, so sprites and tiles
    // can be drawn from one image.
    art.file("art/tiles.sheet.json", R"({ "image": "tiles.png", "pixelsPerUnit": 8,
        "sprites": { "blue": { "rect": [32, 0, 16, 16] } } })");
}

// Builds a map with one layer. `csv` must hold width * height tile numbers, row by row from the
// top; 0 is an empty cell and, with "firstgid" 1, 1 to 4 are red, lr, blue and white. The image
// path is relative to the map, so the file has to lie in a folder beside "art".
std::string map(int width, int height, const std::string& csv) {
    return R"({ "type": "map", "orientation": "orthogonal", "infinite": false, "width": )" +
           std::to_string(width) + R"(, "height": )" + std::to_string(height) +
           R"(, "tilewidth": 16, "tileheight": 16,
        "tilesets": [ { "firstgid": 1, "name": "tiles", "image": "../art/tiles.png",
            "imagewidth": 64, "imageheight": 16, "tilewidth": 16, "tileheight": 16,
            "columns": 4, "tilecount": 4 } ],
        "layers": [ { "type": "tilelayer", "name": "Ground", "width": )" +
           std::to_string(width) + R"(, "height": )" + std::to_string(height) + R"(, "data": [ )" +
           csv + " ] } ] }";
}

const std::string kCamera = R"({ "id": "cam", "position": [0, 0, -10], "components": [
    { "type": "Camera", "orthographicSize": 5, "backgroundColor": [0, 0, 0, 1] } ] })";

}  // namespace

TEST(TilemapRender, TilesDrawFlippedTintedAndSortedWithSprites) {
    test::ArtFixture art("tilemap-shot");
    tileArt(art);
    // Row 0: red, lr, lr flipped horizontally, blue; row 1: white at the end.
    art.file("maps/small.tmj", map(6, 2, "1, 2, 2147483650, 3, 0, 0, 0, 0, 0, 0, 0, 4"));
    // In the map just written, 2147483650 is 2^31 + 2: the top bit of a tile number means flipped
    // horizontally, and the rest names tile 2, "lr".
    test::TestRuntime rt({}, art.dir());
    // Cells run right and down from the object's position. With 2x2 tiles and "ground" at (-6, 2),
    // the first cell is centred on (-5, 1), right on the blue sprite. That sprite's order of 50
    // counts only within its own layer, so Foreground still covers it.
    rt.load(R"({"objects": [ )" + kCamera + R"(,
        { "id": "under", "position": [-5, 1], "components": [ { "type": "SpriteRenderer",
            "sprite": "art/tiles.sheet.json#blue", "sortingOrder": 50 } ] },
        { "id": "ground", "position": [-6, 2], "components": [
            { "type": "Tilemap", "map": "maps/small.tmj", "tileSize": [2, 2] },
            { "type": "TilemapRenderer", "sortingLayer": "Foreground" } ] },
        { "id": "faded", "position": [-6, -2], "components": [
            { "type": "Tilemap", "map": "maps/small.tmj", "tileSize": [2, 2], "color": [1, 1, 1, 0.5] },
            { "type": "TilemapRenderer" } ] } ]})");
    auto* render = rt->service<RenderService>();
    render->setDrawHeadless(true);
    rt.frames(1);
    const auto file = std::filesystem::path(art.dir()) / "tiles.png";
    ASSERT_TRUE(render->screenshot(file));
    test::Picture shot(file);
    struct Case {
        const char* what;
        float x, y;
        Rgba expected;
    };
    // Positions follow from the cell: column 5 of row 1 is centred on x = -6 + 5 * 2 + 1 = 5, y =
    // 2 - 2 - 1 = -1. "faded" starts at y = -2, where "ground" ends, so its red at half alpha
    // blends with the black background alone: 255 / 2 gives 128.
    const Case cases[] = {
        {"first cell, over a sprite of a lower sorting layer", -5, 1, {255, 0, 0, 255}},
        {"second cell, left half", -3.5f, 1, {0, 255, 0, 255}},
        {"second cell, right half", -2.5f, 1, {255, 255, 0, 255}},
        {"flipped cell, left half", -1.5f, 1, {255, 255, 0, 255}},
        {"flipped cell, right half", -0.5f, 1, {0, 255, 0, 255}},
        {"fourth cell", 1, 1, {0, 0, 255, 255}},
        {"empty cell", 3, 1, {0, 0, 0, 255}},
        {"second row", 5, -1, {255, 255, 255, 255}},
        {"the tile map's colour fades it", -5, -3, {128, 0, 0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(test::near(shot.atWorld(c.x, c.y), c.expected)) << c.what;
}

// Drawing must cost what the view shows, not what the map holds: of 40000 filled cells only those
// near the view may be counted.
TEST(TilemapRender, OnlyTheCellsInViewAreDrawnInOneBatch) {
    test::ArtFixture art("tilemap-cull");
    tileArt(art);
    const int width = 2000, height = 20;
    std::string csv;
    // Only the first number goes without a comma before it, as the JSON array allows no stray one.
    for (int i = 0; i < width * height; ++i) csv += i ? ", 1" : "1";
    art.file("maps/long.tmj", map(width, height, csv));
    test::TestRuntime rt({}, art.dir());
    // Starting at (-1000, 10), the 2000 by 20 cells are centred on the camera, so the view is
    // filled and the map runs on far past it on both sides.
    rt.load(R"({"objects": [ )" + kCamera + R"(,
        { "id": "ground", "position": [-1000, 10], "components": [
            { "type": "Tilemap", "map": "maps/long.tmj" }, { "type": "TilemapRenderer" } ] } ]})");
    auto* render = rt->service<RenderService>();
    render->setDrawHeadless(true);
    rt.frames(1);
    // The view is about 18 x 10 cells; a margin of a cell or two around it is fine.
    EXPECT_GE(render->stats().tiles, 18 * 10);
    // The upper bound is 308 cells; drawing even one full row of the map would break it.
    EXPECT_LE(render->stats().tiles, 22 * 14);
    EXPECT_EQ(render->stats().drawCalls, 1);
}
