/*
 * Turns the player's trigger contacts into the two action lists: entering fires one and leaving
 * fires the other, while a contact with any other tag does nothing.
 */
#include "game/enemies/SlammerTrigger.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

void SlammerTrigger::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Player") OnEnterArea.fire();
}

void SlammerTrigger::onTriggerLeave(const gh::Contact& c) {
    if (c.otherTag == "Player") OnExitArea.fire();
}

void SlammerTrigger::registerType(gh::Registry& r) {
    r.component<SlammerTrigger>("SlammerTrigger")
        .field("OnEnterArea", &SlammerTrigger::OnEnterArea)
        .field("OnExitArea", &SlammerTrigger::OnExitArea);
}

}  // namespace gemhop
