/*
 * Sets its object's position from a target's in the late update, holding x and y between two
 * corner points.
 */
#include "game/map/CameraLevelSelect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

namespace {

// Lower bound first, so a reversed rectangle still gives a fixed answer.
float clampTo(float value, float min, float max) {
    // With bounds 0 and 10, -3 becomes 0, 12 becomes 10 and 4 stays 4.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

void CameraLevelSelect::onLateUpdate() {
    // The target is used without a test, relying on its registration as required.
    const gh::Vec3 t = target->position();
    object().setPosition({clampTo(t.x, minPos.x, maxPos.x), clampTo(t.y, minPos.y, maxPos.y),
                          object().position().z});
}

void CameraLevelSelect::registerType(gh::Registry& r) {
    r.component<CameraLevelSelect>("CameraLevelSelect")
        .field("minPos", &CameraLevelSelect::minPos)
        .field("maxPos", &CameraLevelSelect::maxPos)
        .field("target", &CameraLevelSelect::target, gh::kRequired);
}

}  // namespace gemhop
