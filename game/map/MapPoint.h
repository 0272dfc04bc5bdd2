#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

// One node of the world map: four one-way links, and for a level entrance the scene it loads,
// the scene whose completion opens it, and the level's records, targets and badges. The
// records, badges and lock are read from the store once, when the map starts.
class MapPoint : public gh::Component {
  public:
    gh::Ref<MapPoint> up;
    gh::Ref<MapPoint> right;
    gh::Ref<MapPoint> down;
    gh::Ref<MapPoint> left;
    bool isLevel = false;
    bool isLocked = false;
    std::string levelToLoad;
    std::string levelToCheck;
    std::string levelName;
    int gemsCollected = 0;
    int totalGems = 0;
    float bestTime = 0;  // 0: no record
    float targetTime = 0;
    gh::Ref<gh::SceneObject> gemBadge;
    gh::Ref<gh::SceneObject> timeBadge;

    void onStart() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
