#pragma once
#include <vector>

#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/mechanisms/Condition.h"

namespace gemhop {

// An area that fires its lists when a collider tagged "Player" enters (once every condition
// passes, in list order) and when one leaves. With `onlyOneTime` only the first successful
// entry fires; leaving always fires `OnExit`.
class Trigger : public gh::Component {
  public:
    bool onlyOneTime = false;
    std::vector<gh::Ref<Condition>> conditions;
    gh::ObjectActionList OnEnterGO;  // after OnEnter, with the entering object
    gh::ActionList OnEnter;
    gh::ActionList OnExit;

    bool haveTriggered() const { return _haveTriggered; }
    gh::SceneObject* currentIntruder() const { return intruder.get(); }

    void onTriggerEnter(const gh::Contact& c) override;
    void onTriggerLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    bool _haveTriggered = false;
    gh::Ref<gh::SceneObject> intruder;  // the last player collider's object; cleared on any leave
};

}  // namespace gemhop
