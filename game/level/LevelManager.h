#pragma once
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace gemhop {

// Runs a level between play and its two ends: the level clock and the attempt's gem count,
// the respawn after a death, the more-lives offer, victory (records, then the next scene) and
// the lost level (back to the world map). Its sequences are its own routines, so they run on
// while the player's object is inactive.
class LevelManager : public gh::Component {
  public:
    static inline LevelManager* instance = nullptr;

    float timeToRespawn = 0;  // the fade to black ends this long after a death
    int gemsCollected = 0;
    std::string levelToLoad;  // loaded after victory
    float timeInLevel = 0;

    // How long an end text shows before the fade to black.
    static constexpr double kEndTextTime = 3.4;
    // Kept on black after a fade before the scene changes or the player reappears.
    static constexpr double kBlackHold = 0.2;
    static constexpr const char* kLostScene = "WorldMap";

    void RespawnPlayer();
    void LostLevel();
    void EndLevel();
    // A new, not yet started victory sequence (the exit starts it on the level manager). Once
    // one has begun, every later one ends at once: the records and gems are written once.
    gh::Routine EndLevelCO();
    void EndLevelLost();
    void ActivateLevelSwitch();
    void LoadLevel(const std::string& levelName);

    // Gems picked up (or, negative, spent) in this attempt, held at the int range.
    void addGems(int amount);
    bool levelWon() const { return _levelWon; }

    void onCreate() override { publish(instance); }
    void onStart() override;
    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine RespawnCo();
    gh::Routine LostLevelCO();
    gh::Routine EndLevelLostCO();
    void fadeToBlack();
    double fadeTime() const;  // 1 / the HUD's fadeSpeed
    void freezePlayerAndCamera();

    bool _levelWon = false;
};

}  // namespace gemhop
