#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Grants the air jump for good. Has no trigger of its own: level data binds Collect to one,
// and removes or hides the pickup through data too.
class PickupDoubleJump : public gh::Component {
  public:
    void Collect();

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
