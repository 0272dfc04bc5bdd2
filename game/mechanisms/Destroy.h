#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Removes its own object `delay` seconds after it is told to (0: at the end of the frame).
class Destroy : public gh::Component {
  public:
    float delay = 0;

    void Execute();

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
