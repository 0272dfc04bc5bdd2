/*
 * Chooses one of two action lists by the state of the switch when the player enters, and offers
 * separate ops for the state, the image and the sound. Entering changes nothing by itself, so if
 * the fired list leaves out ChangeSwitchState, the same list fires again at the next entry. Image
 * and sound go through components looked up at start.
 */
#include "game/mechanisms/Switch.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"

namespace gemhop {

void Switch::onStart() {
    _spriteRenderer = getComponent<gh::SpriteRenderer>();
    _audioSource = getComponent<gh::AudioSource>();
    if (_audioSource) _audioSource->clip = switchSound;
}

void Switch::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag != "Player") return;
    // The state is read once, before either list runs, so a list that flips it does not set off
    // the other one. Starting off, the first entry fires onTriggerOn; if that list flips the
    // state, the next entry fires onTriggerOff.
    if (isOn)
        onTriggerOff.fire();
    else
        onTriggerOn.fire();
}

// The present image decides the next one and isOn is not consulted, so the two agree only if they
// start out matching and are changed together.
void Switch::SwitchSPrite() {
    if (!_spriteRenderer) return;
    // Anything but the up image, even a third one, turns back to up.
    _spriteRenderer->sprite =
        _spriteRenderer->sprite == switchUpSprite ? switchDownSprite : switchUpSprite;
}

void Switch::PlaySwitchSound() {
    if (_audioSource) _audioSource->Play();
}

void Switch::registerType(gh::Registry& r) {
    r.component<Switch>("Switch")
        .field("isOn", &Switch::isOn)
        .field("switchUpSprite", &Switch::switchUpSprite)
        .field("switchDownSprite", &Switch::switchDownSprite)
        .field("switchSound", &Switch::switchSound)
        .field("onTriggerOn", &Switch::onTriggerOn)
        .field("onTriggerOff", &Switch::onTriggerOff)
        .state("_spriteRenderer", &Switch::_spriteRenderer)
        .state("_audioSource", &Switch::_audioSource)
        .op("ChangeSwitchState", &Switch::ChangeSwitchState)
        .op("SwitchSPrite", &Switch::SwitchSPrite)
        .op("PlaySwitchSound", &Switch::PlaySwitchSound)
        .validate([](const Switch& s) -> std::string {
            if (!s.object().getComponent<gh::AudioSource>())
                return "needs an AudioSource on its own object";
            if (!s.object().getComponent<gh::SpriteRenderer>())
                return "needs a SpriteRenderer on its own object";
            return "";
        });
}

}  // namespace gemhop
