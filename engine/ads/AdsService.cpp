/*
 * Carries a backend's notifications to the listeners: the post calls queue them, and beginFrame
 * takes the whole queue and calls each listener in the order of posting. The mutex guards the
 * queue alone, so the listener list belongs to the game's thread. What was delivered last is also
 * kept as text for the dump.
 */
#include "engine/ads/AdsService.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace gh {

const char* showResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "unknown";
}

void AdsService::addListener(AdsListener* listener) {
    // A listener added twice is held once, so it hears each notification once and one removal is
    // enough.
    if (listener && !listening(listener)) listeners_.push_back(listener);
}

void AdsService::removeListener(AdsListener* listener) {
    std::erase(listeners_, listener);
}

bool AdsService::listening(AdsListener* l) const {
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

void AdsService::post(Notification n) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(n));
}

void AdsService::postReady(const std::string& placementId) {
    post({Notification::Ready, placementId});
}
void AdsService::postError(const std::string& message) {
    post({Notification::Error, message});
}
void AdsService::postStart(const std::string& placementId) {
    post({Notification::Start, placementId});
}
void AdsService::postFinish(const std::string& placementId, ShowResult result) {
    post({Notification::Finish, placementId, result});
}

void AdsService::beginFrame() {
    std::vector<Notification> due;
    {
        std::lock_guard lock(queueMutex_);
        // The swap keeps the lock short. Listeners are called without it, since one that posts
        // would otherwise lock the same mutex again and hang.
        due.swap(queue_);
    }
    // What a listener posts or shows while hearing these waits for the next frame; a listener
    // that goes away (its object destroyed by an action list) hears nothing more.
    for (const Notification& n : due) {
        // Indexed by Kind, so the words must stand in the order of that enum.
        static const char* const kinds[] = {"ready", "error", "start", "finish"};
        std::string line = std::string(kinds[n.kind]) + " " + n.text;
        if (n.kind == Notification::Finish) line += std::string(" ") + showResultName(n.result);
        if (delivered_.size() == kDumpedNotifications) delivered_.erase(delivered_.begin());
        delivered_.push_back(std::move(line));
        // A copy, because a listener may add or remove listeners while it is called, which would
        // upset a loop over listeners_ itself. One added meanwhile hears from the next
        // notification on.
        const std::vector<AdsListener*> now = listeners_;
        for (AdsListener* l : now) {
            if (!listening(l)) continue;
            switch (n.kind) {
                case Notification::Ready:
                    l->onAdsReady(n.text);
                    break;
                case Notification::Error:
                    l->onAdsError(n.text);
                    break;
                case Notification::Start:
                    l->onAdsStart(n.text);
                    break;
                case Notification::Finish:
                    l->onAdsFinish(n.text, n.result);
                    break;
            }
        }
    }
}

void AdsService::addToDump(Json& out) const {
    Json& ads = out["ads"];
    ads["listeners"] = listeners_.size();
    ads["notifications"] = delivered_;
}

}  // namespace gh
