/*
 * Turns a level's stored records into the state the map shows and the marker obeys. Records are
 * loaded first because the badges are judged from them; the lock is worked out last, from another
 * level's key.
 */
#include "game/map/MapPoint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"
#include "game/core/ProgressKeys.h"

namespace gemhop {

void MapPoint::onStart() {
    // Plain path points stop here and keep their authored `isLocked`; for level entrances it is
    // overwritten below.
    if (!isLevel || levelToLoad.empty()) return;
    gh::SettingsStore& store = *DataManager::store;
    using namespace ProgressKeys;
    const std::string gemsKey = levelKey(levelToLoad, GemsSuffix);
    if (store.hasKey(gemsKey)) gemsCollected = store.getInt(gemsKey);
    const std::string timeKey = levelKey(levelToLoad, TimeSuffix);
    if (store.hasKey(timeKey)) bestTime = store.getFloat(timeKey);

    if (gemsCollected >= totalGems && gemBadge) gemBadge->setActive(true);
    // A best time of 0 means no record and earns nothing; 41.5 against a target of 45 earns the
    // badge.
    if (bestTime != 0 && bestTime <= targetTime && timeBadge) timeBadge->setActive(true);

    isLocked = true;
    if (!levelToCheck.empty()) {
        const std::string unlockedKey = levelKey(levelToCheck, UnlockedSuffix);
        // The key must hold exactly 1; unlike on the title screen, its presence alone is not
        // enough.
        if (store.hasKey(unlockedKey) && store.getInt(unlockedKey) == 1) isLocked = false;
    }
    // The first level names itself, so it is open on a fresh store.
    if (levelToLoad == levelToCheck) isLocked = false;
}

void MapPoint::registerType(gh::Registry& r) {
    r.component<MapPoint>("MapPoint")
        .field("up", &MapPoint::up)
        .field("right", &MapPoint::right)
        .field("down", &MapPoint::down)
        .field("left", &MapPoint::left)
        .field("isLevel", &MapPoint::isLevel)
        .field("isLocked", &MapPoint::isLocked)
        .field("levelToLoad", &MapPoint::levelToLoad)
        .field("levelToCheck", &MapPoint::levelToCheck)
        .field("levelName", &MapPoint::levelName)
        .field("gemsCollected", &MapPoint::gemsCollected)
        .field("totalGems", &MapPoint::totalGems)
        .field("bestTime", &MapPoint::bestTime)
        .field("targetTime", &MapPoint::targetTime)
        .field("gemBadge", &MapPoint::gemBadge)
        .field("timeBadge", &MapPoint::timeBadge);
}

}  // namespace gemhop
