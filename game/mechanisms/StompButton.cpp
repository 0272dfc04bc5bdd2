/*
 * Handles a single press: it knocks the player back, fires the action list, disables the target's
 * box collider and marks the button pressed. Both the audio source and the collider are looked up
 * in onStart, so a press before that would leave the collider enabled. The sound is a separate op
 * that the press itself does not call.
 */
#include "game/mechanisms/StompButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void StompButton::onStart() {
    _audioSource = getComponent<gh::AudioSource>();
    if (_audioSource) _audioSource->clip = stompSound;
    _parentCollider = targetButton ? targetButton->getComponent<gh::BoxCollider>() : nullptr;
}

void StompButton::PressButton() {
    // Nothing in this class clears the flag, so later presses do nothing at all, the knock back
    // included.
    if (isPressed) return;
    // A missing player costs only the knock back: it is logged, and the list and the collider are
    // still dealt with.
    if (PlayerController* player = PlayerController::instance)
        player->LittleKnockBack();
    else
        log().error("StompButton on '" + object().idPath() +
                    "': the scene has no PlayerController");
    onPressedAction.fire();
    // This is the collider of targetButton, which may be another object than the button's own, and
    // it can be gone by the time of the press.
    if (_parentCollider) _parentCollider->setEnabled(false);
    isPressed = true;
}

void StompButton::PlayStompSound() {
    if (_audioSource) _audioSource->Play();
}

void StompButton::registerType(gh::Registry& r) {
    r.component<StompButton>("StompButton")
        .state("isPressed", &StompButton::isPressed)
        .field("targetButton", &StompButton::targetButton, gh::kRequired)
        .field("stompSound", &StompButton::stompSound)
        .field("onPressedAction", &StompButton::onPressedAction)
        .state("_audioSource", &StompButton::_audioSource)
        .state("_parentCollider", &StompButton::_parentCollider)
        .op("PressButton", &StompButton::PressButton)
        .op("PlayStompSound", &StompButton::PlayStompSound)
        .validate([](const StompButton& b) -> std::string {
            if (!b.object().getComponent<gh::AudioSource>())
                return "needs an AudioSource on its own object";
            // Relies on targetButton being set, which its kRequired mark asks for.
            if (!b.targetButton->getComponent<gh::BoxCollider>())
                return "targetButton '" + b.targetButton->idPath() + "' has no BoxCollider";
            return "";
        });
}

}  // namespace gemhop
