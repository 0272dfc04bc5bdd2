#include "game/level/LevelTypes.h"

#include "game/level/Checkpoint.h"
#include "game/level/CheckpointController.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"

namespace gemhop {

void registerLevelTypes(gh::Registry& registry) {
    LevelManager::registerType(registry);
    LevelExit::registerType(registry);
    CheckpointController::registerType(registry);
    Checkpoint::registerType(registry);
    UIController::registerType(registry);
}

}  // namespace gemhop
