#pragma once
#include "engine/core/Runtime.h"

namespace gh {

// Adds the per-scene tween system (TweenSystem) to every scene of the runtime.
void installTween(Runtime& runtime);

}  // namespace gh
