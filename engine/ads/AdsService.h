#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/ads/AdsListener.h"
#include "engine/core/Runtime.h"

namespace gh {

// The rewarded-video advertisement service as the game sees it. A backend (the local stand-in,
// or a network SDK) implements initialise, readiness and show, and reports what happens
// through the post calls, from any thread; the base queues those and delivers them to the
// listeners at the start of the next frame, so a listener is never called from inside a call
// it made into the service.
class AdsService : public Service {
  public:
    static constexpr const char* kDefaultPlacement = "rewardedVideo";

    void addListener(AdsListener* listener);
    // No notification reaches a listener after this returns, queued ones included.
    void removeListener(AdsListener* listener);
    size_t listenerCount() const { return listeners_.size(); }

    // Called by every component that uses the service when its scene starts, so again and
    // again; what a later call does is the backend's (the local one keeps the first).
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    // Whether an advertisement of the placement (or the default one) can be shown now.
    virtual bool isReady(const std::string& placementId) const = 0;
    virtual bool isReady() const = 0;
    // Shows an advertisement of the default placement; its end arrives as a finish
    // notification (failed at once when none is ready).
    virtual void show() = 0;

    // Delivers the queued notifications. A backend that overrides it calls this after its own
    // work, so what that work posts arrives in the same frame.
    void beginFrame() override;
    void addToDump(Json& out) const override;

  protected:
    void postReady(const std::string& placementId);
    void postError(const std::string& message);
    void postStart(const std::string& placementId);
    void postFinish(const std::string& placementId, ShowResult result);

  private:
    struct Notification {
        enum Kind { Ready, Error, Start, Finish } kind;
        std::string text;  // the placement, or the error's message
        ShowResult result = ShowResult::Failed;
    };
    void post(Notification n);
    bool listening(AdsListener* l) const;

    std::vector<AdsListener*> listeners_;
    std::mutex queueMutex_;
    std::vector<Notification> queue_;
    static constexpr size_t kDumpedNotifications = 32;
    // The last ones delivered, for the dump: "finish rewardedVideo skipped".
    std::vector<std::string> delivered_;
};

}  // namespace gh
