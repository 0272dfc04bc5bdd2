#include "game/player/PlayerHealth.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/SaturatingMath.h"
#include "game/core/SoundSlot.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void PlayerHealth::onStart() {
    currentHealth = maxHealth;
    _sr = getComponent<gh::SpriteRenderer>();
}

void PlayerHealth::onUpdate() {
    invicibleTimer -= deltaTime();
    // Every such frame, not once: whatever tinted the sprite meanwhile is undone too.
    if (invicibleTimer <= 0) setAlpha(1.0f);
}

void PlayerHealth::ReceiveDamage() {
    if (invicibleTimer > 0 || hidden()) return;
    currentHealth = saturatingAdd(currentHealth, -1);
    OnReceiveDamage.fire();
    if (currentHealth > 0) {
        invicibleTimer = invicibleTime;
        setAlpha(kInvincibleAlpha);
    } else {
        currentHealth = 0;
        Die();
    }
    // A lethal hit sounds, throws and redraws too, after the death has been handed over.
    if (AudioManager::instance) AudioManager::instance->PlaySFX(SoundSlot::Hit);
    if (PlayerController::instance) PlayerController::instance->KnockBack();
    if (UIController::instance) UIController::instance->UpdateHealthDisplay();
}

void PlayerHealth::Heal() {
    currentHealth = std::min(saturatingAdd(currentHealth, 1), maxHealth);
    if (UIController::instance) UIController::instance->UpdateHealthDisplay();
}

void PlayerHealth::Die() {
    if (hidden()) return;
    if (deathEffect) scene().instantiate(deathEffect, object().position(), object().rotation());
    if (AudioManager::instance) AudioManager::instance->PlaySFX(SoundSlot::Death);
    DataManager::SetLifesCount(saturatingAdd(DataManager::GetLifesCount(), -1));
    if (UIController::instance) UIController::instance->UpdateLifesCount();
    LevelManager* level = LevelManager::instance;
    if (!level) return;
    if (DataManager::GetLifesCount() > 0)
        level->RespawnPlayer();
    else
        level->LostLevel();
}

bool PlayerHealth::hidden() const {
    // A respawn hides the player in the frame of its death; contacts of that same physics step
    // are still delivered afterwards and must not kill it again.
    return !object().activeInHierarchy();
}

void PlayerHealth::setAlpha(float a) {
    if (_sr) _sr->color.a = a;  // red, green and blue stay as they are
}

void PlayerHealth::registerType(gh::Registry& r) {
    r.component<PlayerHealth>("PlayerHealth")
        .field("deathEffect", &PlayerHealth::deathEffect)
        .state("OnReceiveDamage", &PlayerHealth::OnReceiveDamage)
        .state("currentHealth", &PlayerHealth::currentHealth)
        .field("maxHealth", &PlayerHealth::maxHealth)
        .field("invicibleTime", &PlayerHealth::invicibleTime)
        .state("invicibleTimer", &PlayerHealth::invicibleTimer)
        .op("ReceiveDamage", &PlayerHealth::ReceiveDamage)
        .op("Heal", &PlayerHealth::Heal)
        .op("Die", &PlayerHealth::Die)
        .validate([](const PlayerHealth& h) -> std::string {
            return h.deathEffect ? "" : "deathEffect names no template";
        });
}

}  // namespace gemhop
