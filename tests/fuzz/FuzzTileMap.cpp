// A Tiled map read from maps/fuzz.tmj; it may name the real tilesets of the content. A map with
// object layers is then drawn by a scene, which places its objects from the real templates and
// runs a frame.
#include "engine/core/DataError.h"
#include "engine/data/SceneLoader.h"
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
        if (map->objectLayers().empty()) return 0;
        gh::Runtime& rt = content.runtime();
        rt.replaceScene(gh::SceneLoader::loadSceneText(
            rt, R"({ "objects": [ { "id": "ground", "position": [0, 24], "components": [
                { "type": "Tilemap", "map": "maps/fuzz.tmj" } ] } ] })",
            "scenes/Fuzz.json", "Fuzz"));
        rt.frame(1.0f / 60.0f);
    } catch (const gh::DataError&) {
    }
    return 0;
}
