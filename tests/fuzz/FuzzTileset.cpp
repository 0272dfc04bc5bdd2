// A Tiled tileset read from maps/fuzz.tsj through a small map whose cells use its first tiles.
#include "engine/core/DataError.h"
#include "engine/tiles/TileMapData.h"
#include "tests/fuzz/FuzzContent.h"

namespace {

// The last cell, 2147483652, is 2147483648 + 4: tile 4 with Tiled's horizontal flip bit set. As
// firstgid is 1, the cells name local tiles 0 to 3 of the tileset.
const char* const kMap = R"({ "type": "map", "orientation": "orthogonal", "infinite": false,
  "width": 2, "height": 2, "tilewidth": 16, "tileheight": 16,
  "tilesets": [ { "firstgid": 1, "source": "fuzz.tsj" } ],
  "layers": [ { "type": "tilelayer", "name": "Ground", "width": 2, "height": 2,
                "data": [1, 2, 3, 2147483652] } ] })";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gh::fuzz::FuzzContent& content = gh::fuzz::FuzzContent::get();
    // The map is constant, so a static initialiser writes it once per process; the comma
    // expression gives the void call a bool value.
    static bool mapWritten = (content.write("maps/fuzz_tileset.tmj", kMap), true);
    (void)mapWritten;
    content.write("maps/fuzz.tsj", gh::fuzz::text(data, size));
    try {
        auto map = gh::TileMapData::load(content.runtime().content(), "maps/fuzz_tileset.tmj");
        gh::TileSource source;
        // Resolving each cell exercises the tileset's tile lookups as well as its parsing.
        for (const gh::TileCell& cell : map->layers().at(0).cells) map->source(cell, source);
        map->tileProperty(1, "solid");
    } catch (const gh::DataError&) {
    }
    return 0;
}
