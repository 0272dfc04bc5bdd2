#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class BossTankController;

// The tank's weak spot: the player landing on it from above (its stomp box strictly higher than
// the spot's own position) hits the tank, bounces, and the spot hides until the tank stops again.
class BossTankHitBox : public gh::Component {
  public:
    gh::Ref<BossTankController> bossTankController;

    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
