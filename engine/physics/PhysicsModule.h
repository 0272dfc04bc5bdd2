#pragma once

namespace gh {

class Runtime;

// The physics module: RigidBody, BoxCollider, CircleCollider, CapsuleCollider and
// TilemapCollider in the registry and a PhysicsWorld in every scene (gravity and collision
// matrix from project.json). Throws DataError for bad physics settings in project.json.
void installPhysics(Runtime& runtime);

}  // namespace gh
