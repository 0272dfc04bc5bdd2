#pragma once

namespace gh {

class Runtime;

// The physics module: RigidBody, BoxCollider, CircleCollider, CapsuleCollider, Tilemap and
// TilemapCollider in the registry, a PhysicsWorld in every scene (gravity and collision
// matrix from project.json) and the loader of Tiled maps (TileMapData). Throws DataError for
// bad physics settings in project.json.
void installPhysics(Runtime& runtime);

}  // namespace gh
