/*
 * Answers a player's touch by passing the bounce to the player controller, then triggering the
 * pad's animation and firing its actions. Without a controller the error is logged, but the
 * animation and actions still run.
 */
#include "game/mechanisms/BouncePad.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void BouncePad::onStart() {
    anim = getComponent<gh::Animator>();
}

void BouncePad::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag != "Player") return;
    if (PlayerController* player = PlayerController::instance)
        player->Bounce(bounceSpeed);
    else
        log().error("BouncePad on '" + object().idPath() + "': the scene has no PlayerController");
    if (anim) anim->SetTrigger("Bounce");
    OnJump.fire();
}

void BouncePad::registerType(gh::Registry& r) {
    r.component<BouncePad>("BouncePad")
        .state("anim", &BouncePad::anim)
        .field("bounceSpeed", &BouncePad::bounceSpeed)
        .field("OnJump", &BouncePad::OnJump)
        .validate([](const BouncePad& p) -> std::string {
            // Asks the object itself, because `anim` is filled only in onStart and may still be
            // empty when this check runs.
            if (!p.object().getComponent<gh::Animator>())
                return "needs an Animator on its own object";
            return "";
        });
}

}  // namespace gemhop
