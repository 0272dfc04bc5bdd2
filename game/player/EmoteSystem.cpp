/*
 * Shows queued emotes by giving each request its own routine and letting the routines take turns
 * on one shared flag. Set-up finds the bubble, hides it, and hooks the hurt and idle emotes to the
 * lists of the health and the controller. A request then waits until the flag is clear, shows its
 * picture, hides the bubble again and frees the flag for the next one.
 */
#include "game/player/EmoteSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/player/EmoteComponent.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void EmoteSystem::onStart() {
    _emoteComponent = object().getComponentInChildren<EmoteComponent>();
    if (_emoteComponent) {
        // A bubble on the character itself would hide the character with it.
        if (&_emoteComponent->object() != &object())
            _emoteComponent->object().setActive(false);
        else
            log().error("EmoteSystem on '" + object().idPath() +
                        "': the bubble must be on a child object");
    }
    _isShowingEmote = false;
    // The lists outlive nothing here: the health and controller share this object.
    gh::Ref<EmoteSystem> self = this;
    _playerHealth = getComponent<PlayerHealth>();
    if (_playerHealth)
        _playerHealth->OnReceiveDamage.add("EmoteSystem.ShowHurtEmote", [self] {
            if (self) self->ShowHurtEmote();
        });
    _playerController = getComponent<PlayerController>();
    if (_playerController)
        _playerController->OnIdle.add("EmoteSystem.ShowIdleEmote", [self] {
            if (self) self->ShowIdleEmote();
        });
}

void EmoteSystem::ShowEmote(const EmoteType* emote) {
    if (!emote) {
        log().error("EmoteSystem on '" + object().idPath() + "': no emote to show");
        return;
    }
    // The routine gets the sprite, not the emote, so a waiting request keeps the picture it was
    // made with.
    startRoutine("CoShowEmote", CoShowEmote(emote->sprite));
}

gh::Routine EmoteSystem::CoShowEmote(const gh::Sprite* picture) {
    while (_isShowingEmote) co_await gh::nextFrame();
    // Nothing suspends between the last test of the flag and this line, so of several waiting
    // routines only one gets the turn.
    _isShowingEmote = true;
    if (_emoteComponent) {
        _emoteComponent->SetImage(picture);
        _emoteComponent->object().setActive(true);
    }
    co_await gh::waitSeconds(kDisplayTime);
    // Tested again because the bubble may have gone during the wait. Without one the turn still
    // takes its full time.
    if (_emoteComponent) _emoteComponent->object().setActive(false);
    // Hidden for at least one frame between two emotes.
    co_await gh::nextFrame();
    _isShowingEmote = false;
}

void EmoteSystem::registerType(gh::Registry& r) {
    r.component<EmoteSystem>("EmoteSystem")
        .field("hurtEmote", &EmoteSystem::hurtEmote)
        .field("idleEmote", &EmoteSystem::idleEmote)
        .state("_emoteComponent", &EmoteSystem::_emoteComponent)
        .state("_isShowingEmote", &EmoteSystem::_isShowingEmote)
        .state("_playerHealth", &EmoteSystem::_playerHealth)
        .state("_playerController", &EmoteSystem::_playerController)
        .op("ShowHurtEmote", &EmoteSystem::ShowHurtEmote)
        .op("ShowIdleEmote", &EmoteSystem::ShowIdleEmote);
}

}  // namespace gemhop
