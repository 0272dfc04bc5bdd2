#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Text;
}

namespace gemhop {

// The level's state on the pause screen: its name, the clock and the gems of this attempt.
// Sits on the pause screen, so it fills the texts each time the screen opens; the game stands
// still while it is open, so they stay true.
class PauseStats : public gh::Component {
  public:
    std::string levelName;  // the name the world map gives the level
    gh::Ref<gh::Text> levelNameText;
    gh::Ref<gh::Text> timeText;
    gh::Ref<gh::Text> gemsText;

    // "Time 83.4 s" for 83.43 seconds: one decimal, "." whatever the locale.
    static std::string timeLabel(float seconds);
    static std::string gemsLabel(int gems);

    void onEnable() override { Refresh(); }
    void Refresh();

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
