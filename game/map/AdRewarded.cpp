/*
 * Listens to the advertisement service from start to destruction, asks it for an advertisement on
 * a key press and logs what it reports. In a runtime without the service it never registers, and
 * the key press only logs that nothing is ready.
 */
#include "game/map/AdRewarded.h"

#include "engine/ads/AdsService.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "game/map/AdsGameId.h"

namespace gemhop {

AdRewarded::AdRewarded() : gameId(kAdsGameId) {}

void AdRewarded::onStart() {
    gh::AdsService* ads = runtime().service<gh::AdsService>();
    if (!ads) return;
    // Listening begins before initialize, so a notification sent during initialisation is not
    // missed.
    ads->addListener(this);
    listening_ = true;
    ads->initialize(gameId, testMode);
}

void AdRewarded::onDestroy() {
    // The service was given a pointer to this component, which must be withdrawn before the
    // component is gone. The flag limits this to a component that did register.
    if (!listening_) return;
    if (gh::AdsService* ads = runtime().service<gh::AdsService>()) ads->removeListener(this);
    listening_ = false;
}

void AdRewarded::onUpdate() {
    gh::Input* input = runtime().service<gh::Input>();
    if (input && input->keyDown("J")) ShowRewardedVideo();
}

void AdRewarded::ShowRewardedVideo() {
    gh::AdsService* ads = runtime().service<gh::AdsService>();
    if (ads && ads->isReady(myPlacementId)) {
        ads->show();
        return;
    }
    // Reached both when the placement is not ready and when there is no service.
    log().info("Advertisement not ready.");
}

void AdRewarded::onAdsReady(const std::string&) {
    log().info("Ad Pronto");
}

void AdRewarded::onAdsStart(const std::string&) {
    log().info("Iniciou o Ad");
}

void AdRewarded::onAdsFinish(const std::string&, gh::ShowResult result) {
    // The outcomes differ only in the line they log; no stored value changes.
    switch (result) {
        case gh::ShowResult::Failed:
            log().info("Erro ao executar Ad");
            break;
        case gh::ShowResult::Skipped:
            log().info("Pulou o Ad");
            break;
        case gh::ShowResult::Finished:
            log().info("Recompensar");
            break;
    }
}

void AdRewarded::registerType(gh::Registry& r) {
    r.component<AdRewarded>("AdRewarded")
        .state("gameId", &AdRewarded::gameId)
        .state("myPlacementId", &AdRewarded::myPlacementId)
        .state("testMode", &AdRewarded::testMode)
        .op("ShowRewardedVideo", &AdRewarded::ShowRewardedVideo);
}

}  // namespace gemhop
