// A Tiled map read from maps/fuzz.tmj; it may name the real tilesets of the content.
#include "engine/core/DataError.h"
#include "engine/tiles/TileMapData.h"
#include "tests/fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gh::fuzz::FuzzContent& content = gh::fuzz::FuzzContent::get();
    content.write("maps/fuzz.tmj", gh::fuzz::text(data, size));
    try {
        auto map = gh::TileMapData::load(content.runtime().content(), "maps/fuzz.tmj");
        gh::TileSource source;
        for (const gh::TileLayer& layer : map->layers())
            for (const gh::TileCell& cell : layer.cells) map->source(cell, source);
    } catch (const gh::DataError&) {
    }
    return 0;
}
