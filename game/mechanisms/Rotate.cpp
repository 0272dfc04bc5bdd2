#include "game/mechanisms/Rotate.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void Rotate::onUpdate() {
    const gh::Vec3 r = object().localRotation();
    // Kept within one turn, so a level left running for hours spins as finely as at the start.
    const float y = std::fmod(r.y + rotationSpeed * 10 * deltaTime(), 360.0f);
    object().setLocalRotation({r.x, y, r.z});
}

void Rotate::registerType(gh::Registry& r) {
    r.component<Rotate>("Rotate").field("rotationSpeed", &Rotate::rotationSpeed);
}

}  // namespace gemhop
