/*
 * Makes tile maps usable in a runtime: it registers the component type and loads maps from the
 * content of the requesting scene's runtime.
 */
#include "engine/tiles/TilesModule.h"

#include "engine/core/Runtime.h"
#include "engine/tiles/TileMapData.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

void installTiles(Runtime& runtime) {
    Tilemap::registerType(runtime.registry());
    runtime.addAssetLoader<TileMapData>([](Scene& scene, const std::string& path) {
        return TileMapData::load(scene.runtime().content(), path);
    });
}

}  // namespace gh
