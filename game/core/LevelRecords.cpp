#include "game/core/LevelRecords.h"

#include "engine/store/SettingsStore.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SaturatingMath.h"

namespace gemhop {

void LevelRecords::recordCompletion(gh::SettingsStore& store, const std::string& scene, int gems,
                                    float time) {
    using namespace ProgressKeys;
    // One transaction: a level marked completed always has its gems in the total.
    store.transaction([&] {
        store.setInt(levelKey(scene, UnlockedSuffix), 1);
        store.setString(CurrentLevel, scene);

        const std::string gemsKey = levelKey(scene, GemsSuffix);
        if (!store.hasKey(gemsKey) || store.getInt(gemsKey) < gems) store.setInt(gemsKey, gems);

        const std::string timeKey = levelKey(scene, TimeSuffix);
        if (!store.hasKey(timeKey) || store.getFloat(timeKey) > time) store.setFloat(timeKey, time);

        store.setInt(Gems, saturatingAdd(store.getInt(Gems), gems));
    });
}

void LevelRecords::startNewGame(gh::SettingsStore& store) {
    // One transaction: the old progress stays until the new game's lives are in.
    store.transaction([&] {
        store.deleteAll();
        store.setInt(ProgressKeys::Gems, 0);
        store.setInt(ProgressKeys::Lifes, kNewGameLives);
    });
}

}  // namespace gemhop
