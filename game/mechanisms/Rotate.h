#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Spins its object about its own vertical axis at 10 × rotationSpeed degrees a second (seen
// edge-on, the picture narrows and widens like a turning coin).
class Rotate : public gh::Component {
  public:
    float rotationSpeed = 1;

    void onUpdate() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
