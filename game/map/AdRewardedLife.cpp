/*
 * Turns the result of an advertisement into stored lives. ShowAd starts a coroutine that polls the
 * service and then calls ShowRewardedVideo; the result comes back later through onAdsFinish, which
 * adds the lives and fires the matching action list. The component has to be registered as a
 * listener for that last step, which onStart does and onDestroy undoes.
 */
#include "game/map/AdRewardedLife.h"

#include "engine/ads/AdsService.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "game/core/DataManager.h"
#include "game/core/SaturatingMath.h"
#include "game/map/AdsGameId.h"

namespace gemhop {

AdRewardedLife::AdRewardedLife() : gameId(kAdsGameId) {}

gh::AdsService* AdRewardedLife::ads() const {
    return runtime().service<gh::AdsService>();
}

void AdRewardedLife::onStart() {
    gh::AdsService* service = ads();
    if (!service) return;  // a runtime without advertisements: never ready
    // Registered before initialize, so that early notifications already find a listener.
    service->addListener(this);
    listening_ = true;
    service->initialize(gameId, testMode);
}

void AdRewardedLife::onDestroy() {
    // Without a service at start nothing was registered, so there is nothing to remove.
    if (!listening_) return;
    if (gh::AdsService* service = ads()) service->removeListener(this);
    listening_ = false;
}

void AdRewardedLife::ShowAd() {
    startRoutine("ShowAdWhenReady", ShowAdWhenReady());
}

gh::Routine AdRewardedLife::ShowAdWhenReady() {
    for (;;) {
        // Looked up again on each pass, so no service pointer is held across a wait. The first
        // test comes before any wait: a service that is ready is used at once.
        gh::AdsService* service = ads();
        if (service && service->isReady()) {
            ShowRewardedVideo();
            co_return;
        }
        co_await gh::nextFrame();
    }
}

void AdRewardedLife::ShowRewardedVideo() {
    gh::AdsService* service = ads();
    if (service && service->isReady(myPlacementId)) {
        service->show();
        return;
    }
    log().info("Advertisement not ready.");
}

void AdRewardedLife::onAdsFinish(const std::string&, gh::ShowResult result) {
    // Whatever placement it reports and whoever asked: a finished advertisement pays.
    switch (result) {
        // A failed advertisement leaves the lives alone and fires neither list.
        case gh::ShowResult::Failed:
            log().info("Erro ao executar Ad");
            break;
        case gh::ShowResult::Skipped:
            // The new count is stored before the list fires, so its actions can read it: 2 lives
            // and an amount of 1 are already 3 by then. The saturating sum stops at the int limit
            // instead of overflowing.
            DataManager::SetLifesCount(saturatingAdd(DataManager::GetLifesCount(), amountOnSkipAd));
            OnAdSkip.fire();
            break;
        case gh::ShowResult::Finished:
            DataManager::SetLifesCount(saturatingAdd(DataManager::GetLifesCount(), amountOnFullAd));
            OnAdFinish.fire();
            break;
    }
}

void AdRewardedLife::registerType(gh::Registry& r) {
    r.component<AdRewardedLife>("AdRewardedLife")
        .field("amountOnFullAd", &AdRewardedLife::amountOnFullAd)
        .field("amountOnSkipAd", &AdRewardedLife::amountOnSkipAd)
        .state("gameId", &AdRewardedLife::gameId)
        .state("myPlacementId", &AdRewardedLife::myPlacementId)
        .state("testMode", &AdRewardedLife::testMode)
        .field("OnAdFinish", &AdRewardedLife::OnAdFinish)
        .field("OnAdSkip", &AdRewardedLife::OnAdSkip)
        .op("ShowAd", &AdRewardedLife::ShowAd)
        .op("ShowRewardedVideo", &AdRewardedLife::ShowRewardedVideo);
}

}  // namespace gemhop
