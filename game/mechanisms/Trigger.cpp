/*
 * Narrows collider entries down to the player's, tests the conditions and then fires the enter
 * lists. The flag that spends a one-time trigger is set only after every condition has passed, so
 * a failed entry leaves it ready for another try.
 */
#include "game/mechanisms/Trigger.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void Trigger::onTriggerEnter(const gh::Contact& c) {
    if (onlyOneTime && _haveTriggered) return;
    if (c.otherTag != "Player") return;
    // Recorded ahead of the conditions, so currentIntruder() gives the player's object even when
    // the entry then fails.
    intruder = c.other;
    for (auto& condition : conditions) {
        // A condition destroyed at run time cannot pass.
        if (!condition || !condition->Pass()) {
            log().info("fail");
            return;
        }
    }
    // Set before the lists fire, so an entry that they bring about already finds a one-time
    // trigger spent.
    _haveTriggered = true;
    OnEnter.fire();
    OnEnterGO.fire(intruder.get());
}

void Trigger::onTriggerLeave(const gh::Contact& c) {
    intruder = nullptr;
    if (c.otherTag == "Player") OnExit.fire();
}

void Trigger::registerType(gh::Registry& r) {
    r.component<Trigger>("Trigger")
        .field("onlyOneTime", &Trigger::onlyOneTime)
        .field("conditions", &Trigger::conditions)
        .state("_haveTriggered", &Trigger::_haveTriggered)
        .state("intruder", &Trigger::intruder)
        .field("OnEnterGO", &Trigger::OnEnterGO)
        .field("OnEnter", &Trigger::OnEnter)
        .field("OnExit", &Trigger::OnExit)
        .validate([](const Trigger& t) -> std::string {
            for (auto& condition : t.conditions)
                if (!condition) return "an entry of conditions is empty";
            return "";
        });
}

}  // namespace gemhop
