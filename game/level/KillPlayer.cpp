/*
 * Calls Die() on the shared PlayerHealth instance, so the touching collider need not carry the
 * health itself.
 */
#include "game/level/KillPlayer.h"

#include "engine/core/TypeBuilder.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void KillPlayer::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Player" && PlayerHealth::instance) PlayerHealth::instance->Die();
}

void KillPlayer::registerType(gh::Registry& r) {
    r.component<KillPlayer>("KillPlayer");
}

}  // namespace gemhop
