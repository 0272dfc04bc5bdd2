/*
 * Sells one unlock for gems held in the level manager's count. TryToUnlock() makes all its checks
 * before it touches that count, so a request that is turned down leaves everything as it was.
 * After them the order is charge, HUD, actions, label.
 */
#include "game/hub/UnlockArea.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"

namespace gemhop {

void UnlockArea::onStart() {
    if (costText) costText->setText(std::to_string(costTounlock));
}

void UnlockArea::TryToUnlock() {
    if (isUnlocked) return;
    LevelManager* level = LevelManager::instance;
    if (!level) {
        log().error("UnlockArea on '" + object().idPath() + "': the scene has no LevelManager");
        return;
    }
    // Turned down silently; a count equal to the price is enough, so 50 held against 50 leaves 0.
    if (level->gemsCollected < costTounlock) return;
    if (OnUnlock.empty()) return;  // nothing to buy: nothing is charged
    // The price is never negative (checked at load) and at most what is held: no overflow.
    level->gemsCollected -= costTounlock;
    if (UIController::instance) UIController::instance->UpdateGemCount();
    // The price is already taken at this point, so the actions find the reduced count.
    OnUnlock.fire();
    if (unlockText) unlockText->setText("Unlocked");
}

void UnlockArea::registerType(gh::Registry& r) {
    r.component<UnlockArea>("UnlockArea")
        .field("isUnlocked", &UnlockArea::isUnlocked)
        .field("costTounlock", &UnlockArea::costTounlock)
        .field("costText", &UnlockArea::costText, gh::kRequired)
        .field("unlockText", &UnlockArea::unlockText, gh::kRequired)
        .field("OnUnlock", &UnlockArea::OnUnlock)
        .op("TryToUnlock", &UnlockArea::TryToUnlock)
        .validate([](const UnlockArea& a) -> std::string {
            return a.costTounlock >= 0 ? "" : "costTounlock must not be negative";
        });
}

}  // namespace gemhop
