#pragma once
#include <string>

namespace gh {
class SettingsStore;
}

namespace gemhop {

// The progress writes of finishing a level and of starting a new game, each one transaction:
// a process killed at any moment leaves all of its writes or none.
class LevelRecords {
  public:
    LevelRecords() = delete;

    // A completed run of `scene` with `gems` collected in `time` seconds: marks the level
    // completed and current, keeps the best gem count (highest) and best time (lowest) — a tie
    // writes nothing — and adds the gems to the total, saturating at the int range.
    static void recordCompletion(gh::SettingsStore& store, const std::string& scene, int gems,
                                 float time);

    // Wipes every key, then stores 0 gems and 4 lives. Loading the start scene is the caller's.
    static void startNewGame(gh::SettingsStore& store);

    static constexpr int kNewGameLives = 4;
};

}  // namespace gemhop
