/*
 * Checks when the local advertisement service is ready, how a show ends and when listeners hear of
 * it, stepping the runtime frame by frame. The listener is added before initialise, because
 * initialise may already queue the first notification. Calls such as show and skip change the
 * service's state at once, while listeners are told during a later frame. So checks on the service
 * can follow a call directly, and checks on a recorder need a frame in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/ads/LocalAdsService.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

// Writes down what it hears, and what the service said while it was inside a call.
struct Recorder : AdsListener {
    std::vector<std::string> heard;
    // Runs after the entry is stored, so a hook finds the current notification already in `heard`.
    std::function<void(const std::string&)> onHear;
    void hear(std::string s) {
        heard.push_back(s);
        if (onHear) onHear(s);
    }
    void onAdsReady(const std::string& p) override { hear("ready " + p); }
    void onAdsError(const std::string&) override { hear("error"); }
    void onAdsStart(const std::string& p) override { hear("start " + p); }
    void onAdsFinish(const std::string& p, ShowResult r) override {
        hear("finish " + p + " " + showResultName(r));
    }
};

LocalAdsService& localAds(test::TestRuntime& rt) {
    auto* ads = dynamic_cast<LocalAdsService*>(rt->service<AdsService>());
    if (!ads) throw std::runtime_error("the runtime has no local advertisement service");
    return *ads;
}

constexpr float kDt = 0.1f;
// The skip limit lies well inside the advertisement's length, which leaves a stretch, from 1 s to
// 3 s, in which a skip is allowed.
const LocalAdsService::Timing kTiming{/*slowLoad*/ 1.0f, /*ad*/ 3.0f, /*skipAfter*/ 1.0f};

}  // namespace

TEST(LocalAdsService, ModesDecideReadinessAndHowAShowEnds) {
    struct Case {
        LocalAdsService::Mode mode;
        std::optional<float> readyAfter;   // seconds after initialise; none: never
        std::optional<ShowResult> ending;  // of a show once ready
    };
    using M = LocalAdsService::Mode;
    const Case cases[] = {
        {M::Ready, 0.0f, ShowResult::Finished},
        {M::Slow, 1.0f, ShowResult::Finished},
        {M::Never, std::nullopt, std::nullopt},
        {M::Fail, 0.0f, ShowResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Initialise takes effect once per service, so each mode gets a new runtime.
        test::TestRuntime rt;
        rt.load(R"({"objects": []})");
        LocalAdsService& ads = localAds(rt);
        ads.setTiming(kTiming);
        ads.setMode(c.mode);
        Recorder r;
        ads.addListener(&r);
        EXPECT_FALSE(ads.isReady()) << "nothing is ready before initialise";
        ads.initialize("1234567", true);
        ads.initialize("7654321", false);  // a later scene's components: changes nothing
        EXPECT_EQ(ads.gameId(), "1234567");
        EXPECT_TRUE(ads.testMode());
        float waited = 0;
        // The 30 s limit ends the wait for the mode that never gets ready; the others leave the
        // loop far sooner.
        while (!ads.isReady() && waited < 30) {
            rt.frames(1, kDt);
            waited += kDt;
        }
        if (!c.readyAfter) {
            EXPECT_FALSE(ads.isReady());
            EXPECT_TRUE(r.heard.empty());
            continue;
        }
        // One and a half frames of slack, 0.15 s, since readiness is seen only at frame steps and
        // `waited` sums rounded tenths.
        EXPECT_NEAR(waited, *c.readyAfter, kDt * 1.5f);
        EXPECT_TRUE(ads.isReady("rewardedVideo"));
        EXPECT_FALSE(ads.isReady("interstitial")) << "only the rewarded placement exists";
        // In the modes that are ready at once the loop ran no frame, so this one delivers the
        // queued "ready" before the show.
        rt.frames(1, kDt);
        ads.show();
        // 3.0 / 0.1 gives 30 frames; two more leave room for the ending to be delivered.
        rt.frames(int(kTiming.adSeconds / kDt) + 2, kDt);
        ASSERT_FALSE(r.heard.empty());
        EXPECT_EQ(r.heard.front(), "ready rewardedVideo");
        const std::string ending = std::string("finish rewardedVideo ") + showResultName(*c.ending);
        EXPECT_EQ(std::count(r.heard.begin(), r.heard.end(), ending), 1);
        EXPECT_FALSE(ads.showing());
    }
    EXPECT_THROW(LocalAdsService::modeNamed("always"), std::invalid_argument);
}

TEST(LocalAdsService, SkipOnlyOnceAllowedAndTheNextOneLoads) {
    test::TestRuntime rt;
    rt.load(R"({"objects": []})");
    LocalAdsService& ads = localAds(rt);
    ads.setTiming(kTiming);
    ads.setMode(LocalAdsService::Mode::Slow);
    Recorder r;
    ads.addListener(&r);
    ads.initialize("1234567", false);
    // 11 frames make 1.1 s, one frame past the 1 s load, to allow for rounding.
    rt.frames(11, kDt);
    ASSERT_TRUE(ads.isReady());
    ads.show();
    ads.show();  // a second request while one plays: still one advertisement
    EXPECT_EQ(ads.shows(), 1);
    EXPECT_TRUE(ads.isReady()) << "the one on screen stays ready until it closes";
    rt.frames(5, kDt);
    ads.skip();  // too early
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ads.canSkip());
    // 0.5 s plus 0.6 s makes 1.1 s, past the 1 s skip limit, with about 1.9 s of the 3 s left.
    rt.frames(6, kDt);
    ASSERT_TRUE(ads.canSkip());
    EXPECT_GT(ads.secondsLeft(), 1.5f);
    ads.skip();
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(ads.isReady()) << "a slow service loads the next one again";
    rt.frames(1, kDt);
    EXPECT_EQ(r.heard.back(), "finish rewardedVideo skipped");
    // With the frame above this makes 1.1 s since the skip: the second load is through and its
    // notification delivered.
    rt.frames(10, kDt);
    EXPECT_TRUE(ads.isReady());
    EXPECT_EQ(r.heard.back(), "ready rewardedVideo");
}

TEST(LocalAdsService, NotificationsArriveBetweenFramesNeverInsideTheCall) {
    test::TestRuntime rt;
    rt.load(R"({"objects": []})");
    LocalAdsService& ads = localAds(rt);
    ads.setTiming(kTiming);
    Recorder first, second, late;
    ads.addListener(&first);
    ads.addListener(&second);
    ads.addListener(&first);  // once is enough
    EXPECT_EQ(ads.listenerCount(), 2u);
    ads.initialize("1234567", false);
    EXPECT_TRUE(first.heard.empty()) << "ready is queued, not sent from initialise";
    // A listener that shows from inside a notification, and one that drops another: neither
    // call reaches any listener before the next frame.
    bool inside = false;
    first.onHear = [&](const std::string& s) {
        // `heard` already holds the current entry, so its size is 1 only at the first
        // notification; later ones must not show or change listeners again.
        if (s != "ready rewardedVideo" || first.heard.size() > 1) return;
        inside = true;
        ads.show();
        ads.removeListener(&second);
        ads.addListener(&late);
        inside = false;
    };
    late.onHear = [&](const std::string&) { EXPECT_FALSE(inside); };
    rt.frames(1, kDt);
    EXPECT_EQ(first.heard, std::vector<std::string>{"ready rewardedVideo"});
    EXPECT_TRUE(second.heard.empty()) << "removed before its turn in the same delivery";
    EXPECT_TRUE(late.heard.empty()) << "added during a delivery: hears the next one";
    rt.frames(1, kDt);
    EXPECT_EQ(late.heard, std::vector<std::string>{"start rewardedVideo"});
    // Queued notifications do not reach a listener removed before they are delivered.
    ads.setMode(LocalAdsService::Mode::Fail);  // the one on screen plays on
    // 32 frames let the running advertisement finish, so the next show starts under the new mode.
    rt.frames(int(kTiming.adSeconds / kDt) + 2, kDt);
    ads.show();  // fails
    ads.removeListener(&late);
    rt.frames(2, kDt);
    EXPECT_EQ(std::count(late.heard.begin(), late.heard.end(), "finish rewardedVideo finished"), 1);
    EXPECT_EQ(std::count(late.heard.begin(), late.heard.end(), "finish rewardedVideo failed"), 0);
    // The listener that stayed does hear the failure, so `late` missed it because of its removal.
    EXPECT_EQ(first.heard.back(), "finish rewardedVideo failed");
}
