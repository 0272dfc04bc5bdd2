#pragma once
#include "engine/core/AssetRef.h"
#include "game/core/FloatVariable.h"

namespace gemhop {

// A tunable number embedded in a component: its own constant, or a shared FloatVariable.
//   "walkSpeed": { "useConstant": false, "variable": "assets/enemyWalkSpeed.json" }
struct FloatReference {
    bool useConstant = true;
    float constant = 0;
    gh::AssetRef<FloatVariable> variable;  // required when useConstant is false

    float value() const { return useConstant ? constant : variable->value; }

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
