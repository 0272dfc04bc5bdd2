#pragma once
#include "engine/core/Runtime.h"

namespace gh {

// Installs every runtime module on a runtime, in a fixed order: scene data first, then the
// services and per-scene systems of each module. Game types are registered separately.
void installEngine(Runtime& runtime);

}  // namespace gh
