/*
 * Plays a pretend advertisement on a timer, passing from loading to loaded to showing and back to
 * loading. initialize starts the first load, beginFrame advances the load or the advertisement by
 * real time, and both a skip and a full viewing end in close, which starts the next load. The mode
 * decides whether a load ends at once, later or never, and whether show succeeds. The service
 * outlives scenes, while its panel belongs to the current one.
 */
#include "engine/ads/LocalAdsService.h"

#include "engine/core/DataError.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace gh {

namespace {
const char* const kModeNames[] = {"ready", "slow", "never", "fail"};
}

LocalAdsService::Mode LocalAdsService::modeNamed(const std::string& name) {
    // The index becomes the Mode, so kModeNames must keep the order of that enum.
    for (int i = 0; i < 4; ++i)
        if (name == kModeNames[i]) return static_cast<Mode>(i);
    throw std::invalid_argument("advertisement mode \"" + name +
                                "\" is not one of ready, slow, never, fail");
}

LocalAdsService::LocalAdsService(Runtime& runtime, Mode mode, Timing timing)
    : runtime_(&runtime), mode_(mode), timing_(timing) {
    const Json& project = runtime.project();
    // Without this setting the template stays empty, and openPanel leaves the advertisement
    // without a panel.
    if (auto it = project.find("adPanel"); it != project.end()) {
        if (!it->is_string()) throw DataError("project.json: adPanel: expected a template path");
        panelTemplate_ = it->get<std::string>();
    }
}

void LocalAdsService::initialize(const std::string& gameId, bool testMode) {
    // Every scene's components initialise again; only the first call starts loading.
    if (initialized_) return;
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    runtime_->log().info("ads: local advertisements for game " + gameId +
                         (testMode ? " (test mode)" : "") + ", mode " +
                         kModeNames[static_cast<int>(mode_)]);
    startLoading();
}

void LocalAdsService::setMode(Mode mode) {
    mode_ = mode;
    // While one is showing, the new mode waits for close to start the next load. Otherwise loading
    // starts over, even if an advertisement was already loaded.
    if (initialized_ && !showing_) startLoading();
}

void LocalAdsService::startLoading() {
    loaded_ = false;
    loading_ = mode_ != Mode::Never;
    if (!loading_) return;
    // Outside slow mode the wait is 0, so the load finishes within this call and the ready
    // notification is queued before initialize, setMode or close returns.
    loadLeft_ = mode_ == Mode::Slow ? timing_.slowLoadSeconds : 0;
    if (loadLeft_ <= 0) finishLoading();
}

void LocalAdsService::finishLoading() {
    loading_ = false;
    loaded_ = true;
    postReady(kDefaultPlacement);
}

bool LocalAdsService::isReady(const std::string& placementId) const {
    return loaded_ && placementId == kDefaultPlacement;
}

bool LocalAdsService::isReady() const {
    return loaded_;
}

void LocalAdsService::show() {
    if (showing_) {
        runtime_->log().info("ads: an advertisement is already showing");
        return;
    }
    if (!loaded_) {
        postError("no advertisement is ready");
        postFinish(kDefaultPlacement, ShowResult::Failed);
        return;
    }
    // loaded_ is left true here, so isReady goes on saying yes and each further show fails the
    // same way.
    if (mode_ == Mode::Fail) {
        postError("the advertisement could not be played");
        postFinish(kDefaultPlacement, ShowResult::Failed);
        return;
    }
    showing_ = true;
    watched_ = 0;
    ++shows_;
    openPanel();
    // Held until close releases it; a scene change leaves it on.
    capture(true);
    postStart(kDefaultPlacement);
}

float LocalAdsService::secondsLeft() const {
    return showing_ ? std::max(0.0f, timing_.adSeconds - watched_) : 0;
}

bool LocalAdsService::canSkip() const {
    return showing_ && watched_ >= timing_.skipAfterSeconds;
}

void LocalAdsService::skip() {
    if (canSkip()) close(ShowResult::Skipped);
}

void LocalAdsService::close(ShowResult result) {
    showing_ = false;
    closePanel();
    capture(false);
    // Posted before the next load starts, so listeners hear the finish before the ready that an
    // immediate load posts.
    postFinish(kDefaultPlacement, result);
    // The one shown is used up; the next one loads.
    startLoading();
}

void LocalAdsService::beginFrame() {
    // Real seconds: an advertisement plays on while the game is paused.
    const float dt = runtime_->scene() ? runtime_->scene()->unscaledDeltaTime() : 0;
    // Without a scene dt is 0 and neither branch advances. A slow load begun by close here starts
    // counting down in the next frame, because only one branch runs.
    if (showing_) {
        watched_ += dt;
        if (watched_ >= timing_.adSeconds) close(ShowResult::Finished);
    } else if (loading_) {
        loadLeft_ -= dt;
        if (loadLeft_ <= 0) finishLoading();
    }
    AdsService::beginFrame();
}

void LocalAdsService::openPanel() {
    Scene* scene = runtime_->scene();
    // The panel_ check keeps a second panel from opening while one is up.
    if (panelTemplate_.empty() || !scene || panel_) return;
    // A template that does not load is logged by the loader; the advertisement plays unseen.
    panel_ = &scene->instantiate(panelTemplate_, Vec3{}, Vec3{});
}

void LocalAdsService::closePanel() {
    if (SceneObject* p = panel_.get(); p && runtime_->scene()) runtime_->scene()->destroy(*p);
    panel_ = nullptr;
}

void LocalAdsService::capture(bool on) {
    if (Input* input = runtime_->service<Input>()) input->setCaptured(on);
}

// An advertisement outlives the scene it was shown in: the next one shows it again.
void LocalAdsService::sceneUnloading(Scene&) {
    // Only the reference is dropped; showing_ and watched_ stay, so the panel opened by
    // sceneLoaded goes on from the same second.
    panel_ = nullptr;
}

void LocalAdsService::sceneLoaded(Scene&) {
    if (showing_) openPanel();
}

void LocalAdsService::addToDump(Json& out) const {
    AdsService::addToDump(out);
    // The same object the base has just filled, so the local state stands beside the listeners and
    // notifications.
    Json& ads = out["ads"];
    ads["mode"] = kModeNames[static_cast<int>(mode_)];
    ads["ready"] = loaded_;
    ads["showing"] = showing_;
    ads["shows"] = shows_;
    if (showing_) {
        ads["secondsLeft"] = secondsLeft();
        ads["canSkip"] = canSkip();
    }
}

}  // namespace gh
