#pragma once

namespace gh {

class Runtime;

// The tile-map module: Tilemap in the registry and the loader of Tiled maps (TileMapData).
// Below both physics (TilemapCollider) and render (TilemapRenderer), which read the same map.
void installTiles(Runtime& runtime);

}  // namespace gh
