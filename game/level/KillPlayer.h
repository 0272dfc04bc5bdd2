#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// A zone that kills the player outright on entry, invincible or not.
class KillPlayer : public gh::Component {
  public:
    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
