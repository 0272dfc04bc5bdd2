#include "game/core/PauseMenu.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace gemhop {

void PauseMenu::onUpdate() {
    // Runs whatever the time scale, so the key still resumes a paused game.
    gh::Input* input = runtime().service<gh::Input>();
    if (!input) return;
    // Another open menu takes Escape for its own back action: one opened from the pause screen
    // (the options) goes back to it, and one over the level (a store, a dialogue) closes.
    auto* ui = scene().findSystem<gh::UISystem>();
    const bool otherMenu = pauseScreen && ui && !ui->shortcutAllowed(*pauseScreen);
    if (input->keyDown("Escape") && !otherMenu) PauseUnpause();
    if (input->lostFocusThisFrame() && !_isPaused) PauseUnpause();
}

void PauseMenu::PauseUnpause() {
    _isPaused = !_isPaused;
    if (pauseScreen) pauseScreen->setActive(_isPaused);
    runtime().setTimeScale(_isPaused ? 0.0f : 1.0f);
}

void PauseMenu::LevelSelect() {
    runtime().loadScene(levelSelect);
    runtime().setTimeScale(1);
}

void PauseMenu::MainMenu() {
    runtime().loadScene(mainMenu);
    runtime().setTimeScale(1);
}

void PauseMenu::Restart() {
    runtime().loadScene(scene().name());
    runtime().setTimeScale(1);
}

void PauseMenu::registerType(gh::Registry& r) {
    r.component<PauseMenu>("PauseMenu")
        .field("levelSelect", &PauseMenu::levelSelect)
        .field("mainMenu", &PauseMenu::mainMenu)
        .field("pauseScreen", &PauseMenu::pauseScreen, gh::kRequired)
        .state("_isPaused", &PauseMenu::_isPaused)
        .op("PauseUnpause", &PauseMenu::PauseUnpause)
        .op("LevelSelect", &PauseMenu::LevelSelect)
        .op("MainMenu", &PauseMenu::MainMenu)
        .op("Restart", &PauseMenu::Restart);
}

}  // namespace gemhop
