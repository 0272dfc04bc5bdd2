#include "game/level/DamagePlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void DamagePlayer::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag != "Player") return;
    // Contacts of one physics step are delivered after it: an enemy stomped by an earlier one
    // of them is hidden by now and hurts nobody.
    if (!object().activeInHierarchy()) return;
    // The health on the collider's own object: a player collider on a child hurts nobody.
    if (auto* health = c.other->getComponent<PlayerHealth>()) health->ReceiveDamage();
}

void DamagePlayer::registerType(gh::Registry& r) {
    r.component<DamagePlayer>("DamagePlayer");
}

}  // namespace gemhop
