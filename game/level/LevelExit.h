#pragma once
#include "engine/core/Registry.h"

namespace gemhop {

// The trigger area that ends a level: the player entering it starts the level manager's
// victory sequence.
class LevelExit : public gh::Component {
  public:
    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
