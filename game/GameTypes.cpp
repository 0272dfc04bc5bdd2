/*
 * Connects the game to the engine: one function registers the types folder by folder, and the
 * hooks hand over that function and keep DataManager's store pointer in step with the store's
 * opening and closing.
 */
#include "game/GameTypes.h"

#include "game/camera/CameraTypes.h"
#include "game/core/CoreTypes.h"
#include "game/core/DataManager.h"
#include "game/dialogue/DialogueTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/hub/HubTypes.h"
#include "game/level/LevelTypes.h"
#include "game/map/MapTypes.h"
#include "game/mechanisms/MechanismTypes.h"
#include "game/player/PlayerTypes.h"

namespace gemhop {

void registerAll(gh::Registry& r) {
    // One register function per game folder, always in this order.
    registerCoreTypes(r);
    registerPlayerTypes(r);
    registerMechanismTypes(r);
    registerCameraTypes(r);
    registerMapTypes(r);
    registerHubTypes(r);
    registerLevelTypes(r);
    registerDialogueTypes(r);
    registerEnemyTypes(r);
}

gh::GameHooks gameHooks() {
    gh::GameHooks hooks;
    hooks.registerTypes = registerAll;
    hooks.storeOpened = [](gh::Runtime&, gh::SettingsStore& store) { DataManager::use(&store); };
    // Clears the pointer, so a later DataManager call throws instead of reaching a store that is
    // closing.
    hooks.storeClosing = [] { DataManager::use(nullptr); };
    return hooks;
}

}  // namespace gemhop
