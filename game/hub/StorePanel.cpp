/*
 * Sells lives against the stored gem total and shows the outcome. BuyLife() does the check and
 * both writes inside one store transaction, then updates the labels, the HUD and the action lists
 * from a single flag. Refresh() brings the whole panel back to its opening state.
 */
#include "game/hub/StorePanel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/SaturatingMath.h"
#include "game/level/UIController.h"

namespace gemhop {

void StorePanel::Refresh() {
    if (priceText) priceText->setText(std::to_string(lifePrice));
    if (messageText) messageText->setText("");
    showTotals();
}

void StorePanel::showTotals() {
    // Read from the stored totals each time, so the labels need no copy of their own to keep in
    // step.
    if (gemsText) gemsText->setText(std::to_string(DataManager::GetGemsCount()));
    if (lifesText) lifesText->setText(std::to_string(DataManager::GetLifesCount()));
}

void StorePanel::BuyLife() {
    if (!DataManager::store) {
        log().error("StorePanel on '" + object().idPath() + "': no progress store");
        return;
    }
    // Carries the outcome out of the transaction: it stays false unless both writes were reached.
    bool bought = false;
    // Read and written in one transaction: a life is never paid without arriving.
    DataManager::store->transaction([&] {
        const int gems = DataManager::GetGemsCount();
        // Leaves only the lambda, with nothing written; the code after the transaction still runs
        // and shows the refusal.
        if (gems < lifePrice) return;
        // With 45 gems and a price of 30 this stores 15.
        DataManager::SetGemsCount(gems - lifePrice);  // price >= 0 and <= gems: no overflow
        DataManager::SetLifesCount(saturatingAdd(DataManager::GetLifesCount(), 1));
        bought = true;
    });
    // After the transaction, so the labels show the totals it left behind, bought or not.
    showTotals();
    if (messageText) messageText->setText(bought ? kThanks : kRefusal);
    if (bought && UIController::instance) UIController::instance->UpdateLifesCount();
    (bought ? OnBought : OnRefused).fire();
}

void StorePanel::registerType(gh::Registry& r) {
    r.component<StorePanel>("StorePanel")
        .field("lifePrice", &StorePanel::lifePrice)
        .field("priceText", &StorePanel::priceText)
        .field("gemsText", &StorePanel::gemsText)
        .field("lifesText", &StorePanel::lifesText)
        .field("messageText", &StorePanel::messageText)
        .field("OnBought", &StorePanel::OnBought)
        .field("OnRefused", &StorePanel::OnRefused)
        .op("BuyLife", &StorePanel::BuyLife)
        .op("Refresh", &StorePanel::Refresh)
        .validate([](const StorePanel& s) -> std::string {
            // A negative price would pass the check in BuyLife() and add gems instead of taking
            // them.
            return s.lifePrice >= 0 ? "" : "lifePrice must not be negative";
        });
}

}  // namespace gemhop
