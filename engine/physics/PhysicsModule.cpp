/*
 * Sets up physics for a runtime: reads the project's settings once, registers the component types,
 * and adds a system factory that builds each scene's PhysicsWorld from those settings.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TilemapCollider.h"

namespace gh {

void installPhysics(Runtime& runtime) {
    // Read first, so bad settings throw before any type is registered.
    const PhysicsSettings settings = PhysicsSettings::fromProject(runtime);
    Registry& r = runtime.registry();
    RigidBody::registerType(r);
    BoxCollider::registerType(r);
    CircleCollider::registerType(r);
    CapsuleCollider::registerType(r);
    TilemapCollider::registerType(r);
    runtime.addSystem<PhysicsWorld>(
        [settings](Scene& scene) { return std::make_unique<PhysicsWorld>(scene, settings); });
}

}  // namespace gh
