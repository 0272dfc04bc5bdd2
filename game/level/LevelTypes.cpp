/*
 * Registers the level's component types in one call, handing the registry to each class's own
 * registerType in turn. A new component of this folder needs its include and its line here, after
 * the existing ones, so that theirs keep their positions.
 */
#include "game/level/LevelTypes.h"

#include "game/level/Checkpoint.h"
#include "game/level/CheckpointController.h"
#include "game/level/DamagePlayer.h"
#include "game/level/KillPlayer.h"
#include "game/level/LevelExit.h"
#include "game/level/LevelManager.h"
#include "game/level/PauseStats.h"
#include "game/level/Pickup.h"
#include "game/level/PickupDoubleJump.h"
#include "game/level/UIController.h"

namespace gemhop {

void registerLevelTypes(gh::Registry& registry) {
    LevelManager::registerType(registry);
    LevelExit::registerType(registry);
    CheckpointController::registerType(registry);
    Checkpoint::registerType(registry);
    UIController::registerType(registry);
    Pickup::registerType(registry);
    PickupDoubleJump::registerType(registry);
    KillPlayer::registerType(registry);
    DamagePlayer::registerType(registry);
    PauseStats::registerType(registry);
}

}  // namespace gemhop
