#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// One tank shell: flies level, towards decreasing x while its horizontal scale is zero or more
// and towards increasing x while it is negative, until its first trigger contact, which costs
// the player a hit when it is the player and always ends the shell.
class BossBullet : public gh::Component {
  public:
    float speed = 0;  // world units per second

    void onUpdate() override;
    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
