/*
 * Tests the conditions on each entry until it is spent, then fires one list for a failure and
 * another for a pass by the player. The tag is looked at only after the conditions.
 */
#include "game/mechanisms/cutSceneTrigger.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

void cutSceneTrigger::onTriggerEnter(const gh::Contact& c) {
    if (haveTriggered) return;
    // Tested for any collider, whatever its tag: a failed test is news to the level data.
    for (auto& condition : conditions) {
        // The first failure ends the entry, so OnFailCondition fires once even if several
        // conditions would fail.
        if (!condition || !condition->Pass()) {
            OnFailCondition.fire();
            return;
        }
    }
    if (c.otherTag != "Player") return;
    // Reached only by the player, so another collider that passes the conditions leaves the
    // trigger unspent.
    haveTriggered = true;
    OnEnter.fire();
}

void cutSceneTrigger::registerType(gh::Registry& r) {
    r.component<cutSceneTrigger>("cutSceneTrigger")
        .field("haveTriggered", &cutSceneTrigger::haveTriggered)
        .field("conditions", &cutSceneTrigger::conditions)
        .field("OnEnter", &cutSceneTrigger::OnEnter)
        .field("OnFailCondition", &cutSceneTrigger::OnFailCondition)
        .validate([](const cutSceneTrigger& t) -> std::string {
            for (auto& condition : t.conditions)
                if (!condition) return "an entry of conditions is empty";
            return "";
        });
}

}  // namespace gemhop
