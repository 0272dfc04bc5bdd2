#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

class CanvasLifeAndGems;
class MapPoint;
class PlayerLevelSelect;

// The world map's controller: when the map starts it refreshes the lives and gems, and puts
// the marker on the point of the last completed level; it loads the chosen level after a fade.
class ManagerLevelSelect : public gh::Component {
  public:
    gh::Ref<PlayerLevelSelect> player;
    gh::Ref<CanvasLifeAndGems> canvasLifeAndGems;

    // Checks nothing: the marker decides whether a level may be entered.
    void LoadLevel();

    void onStart() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine LoadLevelCO();

    std::vector<gh::Ref<MapPoint>> allPoints;
};

}  // namespace gemhop
