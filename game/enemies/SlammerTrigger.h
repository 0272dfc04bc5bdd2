#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Registry.h"

namespace gemhop {

// An area that fires its lists as the player comes in and goes out (a slammer's Drop, say).
class SlammerTrigger : public gh::Component {
  public:
    gh::ActionList OnEnterArea;
    gh::ActionList OnExitArea;

    void onTriggerEnter(const gh::Contact& c) override;
    void onTriggerLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
