/*
 * Shows or hides a panel and copies the stored lives and gem total into its two labels. Showing
 * and updating are separate steps: onStart only shows the panel, so current numbers need a call to
 * UpdateUI.
 */
#include "game/map/CanvasLifeAndGems.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"

namespace gemhop {

void CanvasLifeAndGems::Show() {
    // Panel and labels are used untested here and below; all three are registered as required.
    panel->setActive(true);
}

void CanvasLifeAndGems::Hide() {
    panel->setActive(false);
}

void CanvasLifeAndGems::UpdateUI() {
    UpdateLifesUI();
    UpdateGemsUI();
}

void CanvasLifeAndGems::UpdateLifesUI() {
    lifesText->setText(std::to_string(DataManager::GetLifesCount()));
}

void CanvasLifeAndGems::UpdateGemsUI() {
    gemsText->setText(std::to_string(DataManager::GetGemsCount()));
}

void CanvasLifeAndGems::registerType(gh::Registry& r) {
    r.component<CanvasLifeAndGems>("CanvasLifeAndGems")
        .field("panel", &CanvasLifeAndGems::panel, gh::kRequired)
        .field("lifesText", &CanvasLifeAndGems::lifesText, gh::kRequired)
        .field("gemsText", &CanvasLifeAndGems::gemsText, gh::kRequired)
        .op("Show", &CanvasLifeAndGems::Show)
        .op("Hide", &CanvasLifeAndGems::Hide)
        .op("UpdateUI", &CanvasLifeAndGems::UpdateUI);
}

}  // namespace gemhop
