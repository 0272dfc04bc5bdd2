/*
 * Decides once, as the menu starts, whether the continue button is active, and after that only
 * answers button calls. The start scene's name serves twice: it is the scene a new game loads and
 * the level whose unlock key is looked up.
 */
#include "game/map/MainMenu.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"
#include "game/core/LevelRecords.h"
#include "game/core/ProgressKeys.h"

namespace gemhop {

void MainMenu::onStart() {
    // Only the key's presence counts, not its value.
    const bool progress = DataManager::store->hasKey(
        ProgressKeys::levelKey(_sceneStartName, ProgressKeys::UnlockedSuffix));
    if (continueButton) continueButton->setActive(progress);
}

void MainMenu::StartGame() {
    // Reset before the load, so whatever the start scene reads from the store already belongs to
    // the new game.
    LevelRecords::startNewGame(*DataManager::store);
    runtime().loadScene(_sceneStartName);
}

// Leaves the store untouched.
void MainMenu::ContinueGame() {
    runtime().loadScene(_continueScene);
}

void MainMenu::QuitGame() {
    runtime().quit();
}

void MainMenu::registerType(gh::Registry& r) {
    r.component<MainMenu>("MainMenu")
        .field("_sceneStartName", &MainMenu::_sceneStartName)
        .field("_continueScene", &MainMenu::_continueScene)
        .field("creditsMenu", &MainMenu::creditsMenu)
        .field("continueButton", &MainMenu::continueButton, gh::kRequired)
        .op("StartGame", &MainMenu::StartGame)
        .op("ContinueGame", &MainMenu::ContinueGame)
        .op("QuitGame", &MainMenu::QuitGame);
}

}  // namespace gemhop
