#pragma once
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/mechanisms/Condition.h"

namespace gemhop {

// Fires `OnEnter` once, on the first entry of the player while every condition passes; any
// collider entering while a condition fails fires `OnFailCondition`. Once spent (or authored
// as spent) it does nothing.
class cutSceneTrigger : public gh::Component {
  public:
    bool haveTriggered = false;
    std::vector<gh::Ref<Condition>> conditions;
    gh::ActionList OnEnter;
    gh::ActionList OnFailCondition;

    void onTriggerEnter(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
