#pragma once
#include <string>

namespace gh {

// How a shown advertisement ended.
enum class ShowResult { Failed, Skipped, Finished };

const char* showResultName(ShowResult result);

// Receives the advertisement service's notifications, always on the game's thread between
// frames (AdsService::beginFrame), never from inside the call that caused them.
class AdsListener {
  public:
    virtual ~AdsListener() = default;
    virtual void onAdsReady(const std::string& placementId) = 0;
    virtual void onAdsError(const std::string& message) = 0;
    virtual void onAdsStart(const std::string& placementId) = 0;
    virtual void onAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

}  // namespace gh
