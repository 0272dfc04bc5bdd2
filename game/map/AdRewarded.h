#pragma once
#include <string>

#include "engine/ads/AdsListener.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace gemhop {

// A test of the advertisement service: J shows an advertisement, and the service's
// notifications go to the log. Grants nothing.
class AdRewarded : public gh::Component, public gh::AdsListener {
  public:
    // Fixed per build, not level data.
    std::string gameId;
    std::string myPlacementId = "rewardedVideo";
    bool testMode = true;

    AdRewarded();

    // Shows now when "rewardedVideo" is ready, else logs and does nothing.
    void ShowRewardedVideo();

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    void onAdsReady(const std::string& placementId) override;
    void onAdsError(const std::string&) override {}
    void onAdsStart(const std::string& placementId) override;
    void onAdsFinish(const std::string& placementId, gh::ShowResult result) override;

    static void registerType(gh::Registry& r);

  private:
    bool listening_ = false;
};

}  // namespace gemhop
