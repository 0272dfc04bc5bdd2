#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// A zone that costs the entering player one health point (unless it is invincible). Only on
// entry: staying inside hurts no more.
class DamagePlayer : public gh::Component {
  public:
    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
