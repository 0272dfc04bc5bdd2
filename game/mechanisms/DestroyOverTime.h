#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Removes its object `lifeTime` seconds of scaled time after the object's first frame: the
// effects made where something was picked up, stomped or died clear themselves away.
class DestroyOverTime : public gh::Component {
  public:
    float lifeTime = 0;

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
