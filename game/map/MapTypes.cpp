/*
 * Gathers the folder's component types into one registration call, handing the same registry to
 * each type's own static registerType.
 */
#include "game/map/MapTypes.h"

#include "game/map/AdRewarded.h"
#include "game/map/AdRewardedLife.h"
#include "game/map/CameraLevelSelect.h"
#include "game/map/CanvasLifeAndGems.h"
#include "game/map/CanvasMoreLifes.h"
#include "game/map/EndingScreen.h"
#include "game/map/MainMenu.h"
#include "game/map/ManagerLevelSelect.h"
#include "game/map/MapMarkerLook.h"
#include "game/map/MapPoint.h"
#include "game/map/MapPointLook.h"
#include "game/map/OptionsMenu.h"
#include "game/map/PlayerLevelSelect.h"
#include "game/map/UIControllerLevelSelect.h"

namespace gemhop {

// The order of these calls is the order of registration, and it deliberately differs from the
// alphabetical includes above. Do not sort it; a new type needs its include among the others and
// its call after the last one here.
void registerMapTypes(gh::Registry& registry) {
    MapPoint::registerType(registry);
    UIControllerLevelSelect::registerType(registry);
    CanvasLifeAndGems::registerType(registry);
    MainMenu::registerType(registry);
    AdRewardedLife::registerType(registry);
    AdRewarded::registerType(registry);
    CanvasMoreLifes::registerType(registry);
    ManagerLevelSelect::registerType(registry);
    PlayerLevelSelect::registerType(registry);
    CameraLevelSelect::registerType(registry);
    MapPointLook::registerType(registry);
    MapMarkerLook::registerType(registry);
    OptionsMenu::registerType(registry);
    EndingScreen::registerType(registry);
}

}  // namespace gemhop
