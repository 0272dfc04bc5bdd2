#include "game/map/MapTypes.h"

#include "game/map/CanvasLifeAndGems.h"
#include "game/map/MapPoint.h"
#include "game/map/UIControllerLevelSelect.h"

namespace gemhop {

void registerMapTypes(gh::Registry& registry) {
    MapPoint::registerType(registry);
    UIControllerLevelSelect::registerType(registry);
    CanvasLifeAndGems::registerType(registry);
}

}  // namespace gemhop
