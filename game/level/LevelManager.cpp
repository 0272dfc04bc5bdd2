/*
 * Counts an attempt's time and gems and runs the timed sequences that follow a death, a win or a
 * loss. Most public methods start a coroutine and return at once; the respawn and end sequences
 * then hide or freeze the player, wait, fade through the HUD and either bring the player back or
 * load a scene. Waits that cover a fade are computed from the HUD's fade speed, because the HUD
 * sends no signal when a fade is done. The HUD, player, camera and audio are reached through
 * instance pointers that are tested before use, so a scene lacking one skips that step.
 */
#include "game/level/LevelManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "game/camera/CameraController.h"
#include "game/core/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/LevelRecords.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SaturatingMath.h"
#include "game/level/CheckpointController.h"
#include "game/level/UIController.h"
#include "game/map/CanvasMoreLifes.h"

#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"

namespace gemhop {

void LevelManager::onStart() {
    timeInLevel = 0;
}

void LevelManager::onUpdate() {
    timeInLevel += deltaTime();
}

void LevelManager::RespawnPlayer() {
    startRoutine("RespawnCo", RespawnCo());
}

void LevelManager::LostLevel() {
    startRoutine("LostLevelCO", LostLevelCO());
}

void LevelManager::EndLevel() {
    startRoutine("EndLevelCO", EndLevelCO());
}

void LevelManager::EndLevelLost() {
    startRoutine("EndLevelLostCO", EndLevelLostCO());
}

void LevelManager::ActivateLevelSwitch() {
    // The scene's name goes into the key, so the switch is stored per level, and renaming a scene
    // changes where its switch is looked up.
    DataManager::store->setInt(ProgressKeys::levelKey(scene().name(), ProgressKeys::SwitchSuffix),
                               1);
}

void LevelManager::LoadLevel(const std::string& levelName) {
    runtime().loadScene(levelName);
}

void LevelManager::addGems(int amount) {
    gemsCollected = saturatingAdd(gemsCollected, amount);
}

double LevelManager::fadeTime() const {
    // Seconds for a full fade: alpha covers 0 to 1 at fadeSpeed per second, so a speed of 2 gives
    // 0.5. Without a HUD there is no fade to wait for, and the result is 0.
    return UIController::instance ? 1.0 / UIController::instance->fadeSpeed : 0.0;
}

void LevelManager::fadeToBlack() {
    if (UIController::instance) UIController::instance->FadeToBlack();
}

void LevelManager::freezePlayerAndCamera() {
    // The flag only: the body keeps the velocity it has.
    if (PlayerController::instance) PlayerController::instance->stopInput = true;
    if (CameraController::instance) CameraController::instance->stopFollow = true;
}

gh::Routine LevelManager::RespawnCo() {
    // Taken before the first wait and kept in the coroutine, so the object switched off here is
    // the one switched on again later.
    gh::Ref<gh::SceneObject> player =
        PlayerController::instance ? &PlayerController::instance->object() : nullptr;
    if (player) player->setActive(false);
    // The fade's own length is taken off the delay. With timeToRespawn 2 and fadeSpeed 2 this
    // waits 1.5 s, the screen is black at 2 s and the player returns at 2.2 s.
    co_await gh::waitSeconds(timeToRespawn - fadeTime());

    fadeToBlack();
    co_await gh::waitSeconds(fadeTime() + kBlackHold);

    // No wait follows, so the player is woken, moved and healed in the same step that starts the
    // fade back in.
    if (UIController::instance) UIController::instance->FadeFromBlack();
    if (player) {
        player->setActive(true);
        if (CheckpointController::instance)
            player->setPosition(CheckpointController::instance->spawnPoint);
    }
    if (PlayerHealth::instance)
        PlayerHealth::instance->currentHealth = PlayerHealth::instance->maxHealth;
    // The health was written straight to the field above, so the hearts have to be redrawn
    // explicitly.
    if (UIController::instance) UIController::instance->UpdateHealthDisplay();
}

gh::Routine LevelManager::LostLevelCO() {
    if (auto* offer = scene().find<CanvasMoreLifes>()) offer->Show();
    // Nothing follows this wait; it is the co_await that makes the function a coroutine.
    co_await gh::nextFrame();
}

gh::Routine LevelManager::EndLevelCO() {
    // The flag is tested and set with no wait between, so of two sequences started in one frame
    // only the first gets through.
    if (_levelWon) co_return;
    _levelWon = true;
    if (AudioManager::instance) AudioManager::instance->PlayLevelVictory();
    freezePlayerAndCamera();
    if (UIController::instance && UIController::instance->levelCompleteText)
        UIController::instance->levelCompleteText->setActive(true);
    co_await gh::waitSeconds(kEndTextTime);

    fadeToBlack();
    co_await gh::waitSeconds(fadeTime() + kBlackHold);

    // Recorded before the load, while scene() still names the level that was won.
    LevelRecords::recordCompletion(*DataManager::store, scene().name(), gemsCollected, timeInLevel);
    runtime().loadScene(levelToLoad);
}

gh::Routine LevelManager::EndLevelLostCO() {
    freezePlayerAndCamera();
    if (UIController::instance && UIController::instance->levelFailText)
        UIController::instance->levelFailText->setActive(true);
    co_await gh::waitSeconds(kEndTextTime);

    fadeToBlack();
    co_await gh::waitSeconds(fadeTime() + kBlackHold);

    runtime().loadScene(kLostScene);  // nothing is written, the music plays on
}

void LevelManager::registerType(gh::Registry& r) {
    r.component<LevelManager>("LevelManager")
        .field("timeToRespawn", &LevelManager::timeToRespawn)
        .field("gemsCollected", &LevelManager::gemsCollected)
        .field("levelToLoad", &LevelManager::levelToLoad)
        .state("timeInLevel", &LevelManager::timeInLevel)
        .state("_levelWon", &LevelManager::_levelWon)
        .op("RespawnPlayer", &LevelManager::RespawnPlayer)
        .op("LostLevel", &LevelManager::LostLevel)
        .op("EndLevel", &LevelManager::EndLevel)
        .op("EndLevelLost", &LevelManager::EndLevelLost)
        .op("ActivateLevelSwitch", &LevelManager::ActivateLevelSwitch)
        .op("LoadLevel", &LevelManager::LoadLevel)
        .validate([](const LevelManager& m) -> std::string {
            // Checked on the data, because play itself does not use the name until a won level
            // loads its next scene.
            return m.levelToLoad.empty() ? "levelToLoad names no scene" : "";
        });
}

}  // namespace gemhop
