/*
 * Starts EndLevelCO as a routine of the level manager, not of this area; without a manager,
 * entering does nothing.
 */
#include "game/level/LevelExit.h"

#include "engine/core/TypeBuilder.h"
#include "game/level/LevelManager.h"

namespace gemhop {

void LevelExit::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag != "Player" || !LevelManager::instance) return;
    LevelManager::instance->startRoutine("EndLevelCO", LevelManager::instance->EndLevelCO());
}

void LevelExit::registerType(gh::Registry& r) {
    r.component<LevelExit>("LevelExit");
}

}  // namespace gemhop
