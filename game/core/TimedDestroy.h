#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Removes its object `lifetime` seconds of scaled time after the object's first frame: the
// effects made where something was picked up or someone died clear themselves away.
class TimedDestroy : public gh::Component {
  public:
    float lifetime = 1;

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
