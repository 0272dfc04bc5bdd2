/*
 * Moves gems between the generator, the scene's count in the level manager and the upgrades. Both
 * purchases go through pay(), which checks, charges and reports; the caller applies the upgrade
 * only when it returns true. The HUD is redrawn after each change of the count.
 */
#include "game/hub/GeneratorPanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/hub/BoxGenerator.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"

namespace gemhop {

void GeneratorPanel::onStart() {
    // The prices are written once, here; the purchases below leave both costs as they are.
    if (!generator) return;
    if (levelUpCostText) levelUpCostText->setText(std::to_string(generator->levelUpCost));
    if (maxUpCostText) maxUpCostText->setText(std::to_string(generator->maxUpCost));
}

void GeneratorPanel::CollectGems() {
    LevelManager* level = LevelManager::instance;
    // Checked before anything moves, so the generator is not emptied when there is no count to pay
    // into.
    if (!generator || !level) return;
    level->addGems(generator->generatedGems);
    if (UIController::instance) UIController::instance->UpdateGemCount();
    // Has to follow addGems: it sets the generator's gems to zero.
    generator->Collect();
}

void GeneratorPanel::BuyLevelUp() {
    // The generator is tested first, so a panel without one charges nothing.
    if (generator && pay(generator->levelUpCost)) generator->LevelUp();
}

void GeneratorPanel::BuyMaxUp() {
    if (generator && pay(generator->maxUpCost)) generator->MaxUp();
}

bool GeneratorPanel::pay(int cost) {
    LevelManager* level = LevelManager::instance;
    if (!level) {
        log().error("GeneratorPanel on '" + object().idPath() + "': the scene has no LevelManager");
        return false;
    }
    // A negative price is free, never a gift.
    const int price = cost > 0 ? cost : 0;
    // Holding exactly the price is enough: 100 held against 100 leaves 0, while 99 is refused and
    // stays 99.
    if (level->gemsCollected < price) {
        OnRefused.fire();
        return false;
    }
    level->gemsCollected -= price;  // at most what is held: no overflow
    if (UIController::instance) UIController::instance->UpdateGemCount();
    // Fires before the caller applies the upgrade, so the gems are already charged here but the
    // generator still has its old level and capacity.
    OnBought.fire();
    return true;
}

void GeneratorPanel::registerType(gh::Registry& r) {
    r.component<GeneratorPanel>("GeneratorPanel")
        .field("generator", &GeneratorPanel::generator, gh::kRequired)
        .field("levelUpCostText", &GeneratorPanel::levelUpCostText)
        .field("maxUpCostText", &GeneratorPanel::maxUpCostText)
        .field("OnBought", &GeneratorPanel::OnBought)
        .field("OnRefused", &GeneratorPanel::OnRefused)
        .op("CollectGems", &GeneratorPanel::CollectGems)
        .op("BuyLevelUp", &GeneratorPanel::BuyLevelUp)
        .op("BuyMaxUp", &GeneratorPanel::BuyMaxUp);
}

}  // namespace gemhop
