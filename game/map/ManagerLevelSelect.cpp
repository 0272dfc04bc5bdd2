/*
 * Sets up the map from the stored progress and later carries out the marker's request to load a
 * level. On start it gathers the scene's points and may move the marker; LoadLevel then runs a
 * routine that shares the fade with the map's UI controller.
 */
#include "game/map/ManagerLevelSelect.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"
#include "game/core/ProgressKeys.h"
#include "game/map/CanvasLifeAndGems.h"
#include "game/map/MapPoint.h"
#include "game/map/PlayerLevelSelect.h"
#include "game/map/UIControllerLevelSelect.h"

namespace gemhop {

void ManagerLevelSelect::onStart() {
    canvasLifeAndGems->UpdateUI();
    allPoints.clear();
    for (MapPoint* p : scene().findAll<MapPoint>()) allPoints.emplace_back(p);

    const gh::SettingsStore& store = *DataManager::store;
    // Without a stored level the marker keeps its authored point and place.
    if (!store.hasKey(ProgressKeys::CurrentLevel)) return;
    // No break: with several points of one scene the last one found wins.
    for (const gh::Ref<MapPoint>& p : allPoints) {
        if (store.getString(ProgressKeys::CurrentLevel) != p->levelToLoad) continue;
        // Place and point change together: with only the place set, the marker would walk back to
        // its old point.
        player->object().setPosition(p->object().position());
        player->currentPoint = p;
    }
}

void ManagerLevelSelect::LoadLevel() {
    startRoutine("LoadLevelCO", LoadLevelCO());
}

gh::Routine ManagerLevelSelect::LoadLevelCO() {
    UIControllerLevelSelect* ui = UIControllerLevelSelect::instance;
    ui->FadeToBlack();
    // Outlasts a full fade: a `fadeSpeed` of 2 gives 0.5 + 0.25 = 0.75 seconds.
    co_await gh::waitSeconds(1.0 / ui->fadeSpeed + 0.25);
    // The point as it is now: a move during the fade changes the level loaded.
    runtime().loadScene(player->currentPoint->levelToLoad);
}

void ManagerLevelSelect::registerType(gh::Registry& r) {
    r.component<ManagerLevelSelect>("ManagerLevelSelect")
        .field("player", &ManagerLevelSelect::player, gh::kRequired)
        .state("allPoints", &ManagerLevelSelect::allPoints)
        .field("canvasLifeAndGems", &ManagerLevelSelect::canvasLifeAndGems, gh::kRequired)
        .op("LoadLevel", &ManagerLevelSelect::LoadLevel);
}

}  // namespace gemhop
