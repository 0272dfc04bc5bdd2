/*
 * Exposes the camera's fields to scene data and picks the one camera a scene is drawn through, the
 * lowest creation sequence winning.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderSystem.h"

namespace gh {

void Camera::registerType(Registry& r) {
    r.component<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("main", &Camera::isMain);
}

Camera* Camera::main(Scene& scene) {
    Camera* best = nullptr;
    auto consider = [&](Camera* c) {
        if (c->isMain && c->isActiveAndEnabled() && (!best || c->sequence() < best->sequence()))
            best = c;
    };
    if (auto* sys = scene.findSystem<RenderSystem>()) {
        for (Camera* c : sys->cameras()) consider(c);
    } else {
        // Cameras created without a RenderSystem keep sequence 0, so the strict comparison keeps
        // the first one found.
        for (Camera* c : scene.findAll<Camera>()) consider(c);
    }
    return best;
}

}  // namespace gh
