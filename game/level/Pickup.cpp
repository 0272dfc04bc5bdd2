#include "game/level/Pickup.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/core/AudioManager.h"
#include "game/core/SoundSlot.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void Pickup::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag != "Player" || _isCollected) return;
    if (isGem) {
        if (LevelManager* level = LevelManager::instance) {
            level->addGems(1);
            if (UIController::instance) UIController::instance->UpdateGemCount();
            take(SoundSlot::Gem);
        } else {
            log().error("Pickup on '" + object().idPath() + "': the scene has no LevelManager");
        }
    }
    // Independently of the gem: a pickup that is both heals too, with its own effect and sound.
    if (isHeal) {
        PlayerHealth* health = PlayerHealth::instance;
        if (!health) {
            log().error("Pickup on '" + object().idPath() + "': the scene has no PlayerHealth");
            return;
        }
        // At full health a heart stays where it is for a later touch.
        if (health->currentHealth >= health->maxHealth) return;
        health->Heal();
        take(SoundSlot::Heart);
    }
}

void Pickup::take(int soundSlot) {
    _isCollected = true;
    scene().destroy(object());  // at the end of the frame
    scene().instantiate(pickupEffect, object().position(), object().rotation());
    if (AudioManager::instance) AudioManager::instance->PlaySFX(soundSlot);
}

void Pickup::registerType(gh::Registry& r) {
    r.component<Pickup>("Pickup")
        .field("isGem", &Pickup::isGem)
        .field("isHeal", &Pickup::isHeal)
        .state("_isCollected", &Pickup::_isCollected)
        .field("pickupEffect", &Pickup::pickupEffect)
        .validate([](const Pickup& p) -> std::string {
            return p.pickupEffect ? "" : "pickupEffect: required template is missing";
        });
}

}  // namespace gemhop
