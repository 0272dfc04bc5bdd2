/*
 * Derives the marker's look purely from how far its object moved since the last late update, so it
 * needs no link to the code that moves it.
 */
#include "game/map/MapMarkerLook.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"

namespace gemhop {

void MapMarkerLook::onStart() {
    lastPosition = object().position();
}

void MapMarkerLook::onLateUpdate() {
    const gh::Vec3 now = object().position();
    const gh::Vec3 step = now - lastPosition;
    lastPosition = now;
    if (sprite && std::fabs(step.x) > kStill) sprite->flipX = step.x < 0;
    // Uses the whole step's length, not just its x, so walking straight up or down also counts as
    // moving.
    if (animator) animator->SetBool("isMoving", step.length() > kStill);
}

void MapMarkerLook::registerType(gh::Registry& r) {
    r.component<MapMarkerLook>("MapMarkerLook")
        .field("sprite", &MapMarkerLook::sprite)
        .field("animator", &MapMarkerLook::animator)
        .state("lastPosition", &MapMarkerLook::lastPosition);
}

}  // namespace gemhop
