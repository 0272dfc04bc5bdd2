#include "game/GameTypes.h"

#include "game/camera/CameraController.h"
#include "game/camera/CameraZoomArea.h"
#include "game/core/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/FloatReference.h"
#include "game/core/FloatVariable.h"
#include "game/core/PauseMenu.h"
#include "game/mechanisms/MovingPlatform.h"
#include "game/player/PlayerController.h"
#include "game/player/UIJumpButton.h"

namespace gemhop {

void registerAll(gh::Registry& r) {
    // Progress and shared services
    FloatVariable::registerType(r);
    FloatReference::registerType(r);
    AudioManager::registerType(r);
    PauseMenu::registerType(r);
    // Player
    PlayerController::registerType(r);
    UIJumpButton::registerType(r);
    // Mechanisms
    MovingPlatform::registerType(r);
    // Camera and scenery
    CameraController::registerType(r);
    CameraZoomArea::registerType(r);
}

gh::GameHooks gameHooks() {
    gh::GameHooks hooks;
    hooks.registerTypes = registerAll;
    hooks.storeOpened = [](gh::Runtime&, gh::SettingsStore& store) { DataManager::use(&store); };
    hooks.storeClosing = [] { DataManager::use(nullptr); };
    return hooks;
}

}  // namespace gemhop
