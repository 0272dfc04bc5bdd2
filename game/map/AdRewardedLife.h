#pragma once
#include <string>

#include "engine/ads/AdsListener.h"
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gh {
class AdsService;
}

namespace gemhop {

// Grants lives for a rewarded advertisement: the more-lives offer asks it to show one, and
// when the service reports it watched or skipped the stored lives grow and an action list
// fires, so the level data can close the offer and carry on.
class AdRewardedLife : public gh::Component, public gh::AdsListener {
  public:
    int amountOnFullAd = 0;  // lives for an advertisement watched to the end
    int amountOnSkipAd = 0;  // lives for a skipped one
    // Fixed per build, not level data.
    std::string gameId;
    std::string myPlacementId = "rewardedVideo";
    bool testMode = false;
    gh::ActionList OnAdFinish;  // after the lives of a watched advertisement are added
    gh::ActionList OnAdSkip;    // after the lives of a skipped one are added

    AdRewardedLife();

    // Waits, a frame at a time and without limit, until the service can show, then shows.
    void ShowAd();
    // Shows now when "rewardedVideo" is ready, else logs and does nothing.
    void ShowRewardedVideo();

    void onStart() override;
    void onDestroy() override;

    void onAdsReady(const std::string&) override {}
    void onAdsError(const std::string&) override {}
    void onAdsStart(const std::string&) override {}
    void onAdsFinish(const std::string& placementId, gh::ShowResult result) override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine ShowAdWhenReady();
    gh::AdsService* ads() const;
    bool listening_ = false;
};

}  // namespace gemhop
