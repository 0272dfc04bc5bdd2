/*
 * Turns a landing by the player into a hit on the boss and a bounce, ignoring contacts by other
 * objects and those that do not come from above.
 */
#include "game/enemies/BossTankHitBox.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/enemies/BossTankController.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void BossTankHitBox::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag != "Player") return;
    PlayerController* player = PlayerController::instance;
    if (!player) return;
    const gh::SceneObject* stompBox = player->GetStompBox();
    if (!stompBox || stompBox->position().y <= object().position().y) return;  // side or below
    bossTankController->TakeHit();
    player->Bounce();
    // Hidden at once so that touching it again during the flinch or the drive does not count;
    // EndMovement() in BossTankController shows its hitBox again.
    object().setActive(false);
}

void BossTankHitBox::registerType(gh::Registry& r) {
    r.component<BossTankHitBox>("BossTankHitBox")
        .field("bossTankController", &BossTankHitBox::bossTankController, gh::kRequired);
}

}  // namespace gemhop
