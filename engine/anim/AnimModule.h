#pragma once
#include "engine/core/Runtime.h"

namespace gh {

// Registers the Animator component, the controller loader (anim/*.controller.json, frames
// checked against their sprite sheets) and the per-scene AnimatorSystem.
void installAnim(Runtime& runtime);

}  // namespace gh
