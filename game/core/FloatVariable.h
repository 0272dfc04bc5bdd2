#pragma once
#include "engine/core/Registry.h"

namespace gemhop {

// A tunable number authored once as an asset file and shared by every component that refers
// to it. Only read at run time.
struct FloatVariable {
    float value = 0;
    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
