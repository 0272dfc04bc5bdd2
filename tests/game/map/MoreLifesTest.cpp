/*
 * Follows the offer of more lives from a click, through LocalAdsService, to the lives held by
 * DataManager. A click starts a routine on AdRewardedLife that waits until the service is ready,
 * shows an advertisement and ends; the reward comes in a later frame, when the advertisement
 * finishes or is skipped. The tests choose how the service behaves through its mode and move time
 * on by running frames, so nothing waits on a real clock. The last test repeats the path through
 * the buttons of the shipped template.
 */
#include <gtest/gtest.h>

#include <climits>
#include <regex>

#include "engine/ads/LocalAdsService.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/core/DataManager.h"
#include "game/map/AdRewarded.h"
#include "game/map/AdRewardedLife.h"
#include "game/map/AdsGameId.h"
#include "game/map/CanvasMoreLifes.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::AdRewardedLife;
using gemhop::CanvasMoreLifes;
using gemhop::DataManager;

namespace {

constexpr float kDt = 0.1f;
const LocalAdsService::Timing kTiming{/*slowLoad*/ 1.0f, /*ad*/ 3.0f, /*skipAfter*/ 1.0f};
// 32 frames of 0.1 s are 3.2 s against an advertisement of 3 s, which leaves two frames to spare
// for rounding and for the delivery of the reward.
constexpr int kWholeAd = 32;  // frames of kDt past the end of one advertisement

// The offer with its panel and the component that pays, as a level canvas holds them.
const char* kOfferScene = R"({"objects": [
  {"id": "offer", "components": [{"type": "CanvasMoreLifes", "panel": "#offer/panel",
                                  "adRewardedLife": "#lives"}],
   "children": [{"id": "panel"}]},
  {"id": "lives", "components": [{"type": "AdRewardedLife", "amountOnFullAd": 3,
                                  "amountOnSkipAd": 1}]}
  EXTRA
]})";

// The extra text lands inside the objects array after the last entry, so it has to begin with a
// comma. Without any, only white space is left there and the JSON stays valid.
std::string offerScene(const std::string& extra = "") {
    std::string s = kOfferScene;
    s.replace(s.find("EXTRA"), 5, extra);
    return s;
}

struct Offer {
    gemhop::test::GameTestRuntime rt;
    LocalAdsService* ads = nullptr;
    CanvasMoreLifes* offer = nullptr;
    AdRewardedLife* lives = nullptr;
    int finished = 0, skipped = 0;

    // The mode and timings are set after the load but before the first frame, so the components
    // run their first frame against the service as the test wants it.
    explicit Offer(LocalAdsService::Mode mode, const std::string& extra = "") {
        rt.load(offerScene(extra));
        ads = dynamic_cast<LocalAdsService*>(rt->service<AdsService>());
        ads->setTiming(kTiming);
        ads->setMode(mode);
        offer = rt.object("offer").getComponent<CanvasMoreLifes>();
        lives = rt.object("lives").getComponent<AdRewardedLife>();
        // Both listeners capture this, so an Offer must stay where it was built: a copied or moved
        // one would leave them counting in the old object.
        lives->OnAdFinish.add([this] { ++finished; });
        lives->OnAdSkip.add([this] { ++skipped; });
        rt.frames(1, kDt);
    }
    bool panelOpen() { return rt.object("offer/panel").activeSelf(); }
};

}  // namespace

TEST(MoreLifes, OfferStartsHiddenAndOnlyItsOperationsMoveIt) {
    Offer o(LocalAdsService::Mode::Ready);
    EXPECT_FALSE(o.panelOpen());
    o.offer->Show();
    EXPECT_TRUE(o.panelOpen());
    o.offer->OnAdClick();  // the panel stays open while the advertisement plays
    EXPECT_TRUE(o.panelOpen());
    o.rt.frames(kWholeAd, kDt);
    EXPECT_TRUE(o.panelOpen()) << "closing after a reward is the level data's wiring";
    o.offer->OnCancelClick();
    EXPECT_FALSE(o.panelOpen());
    EXPECT_EQ(o.ads->shows(), 1);
}

// A full advertisement pays 3 and a skipped one pays 1, as set in the scene, and each raises only
// its own event. A failed one pays nothing, raises neither event and logs one line. Near the top
// the sum is capped: INT_MAX - 1 plus 3 must give INT_MAX and not wrap round to a negative count.
TEST(MoreLifes, HowTheAdvertisementEndsDecidesTheReward) {
    struct Case {
        const char* name;
        LocalAdsService::Mode mode;
        bool skip;
        int livesBefore, livesAfter, finished, skipped;
        const char* logged;
    };
    using M = LocalAdsService::Mode;
    const Case cases[] = {
        {"watched", M::Ready, false, 0, 3, 1, 0, nullptr},
        {"skipped", M::Ready, true, 0, 1, 0, 1, nullptr},
        {"failed", M::Fail, false, 2, 2, 0, 0, "Erro ao executar Ad"},
        {"lives near the top", M::Ready, false, INT_MAX - 1, INT_MAX, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer o(c.mode);
        DataManager::SetLifesCount(c.livesBefore);
        o.offer->Show();
        o.offer->OnAdClick();
        // 1.0 / 0.1 + 2 = 12 frames, or 1.2 s: past the first second, in which a skip is not yet
        // allowed, and well before the advertisement would end by itself at 3 s.
        o.rt.frames(int(kTiming.skipAfterSeconds / kDt) + 2, kDt);
        if (c.skip) {
            o.ads->skip();
            // Calling skip() only records how the advertisement ended. The lives change in the
            // frames that follow, so game code never sees the count move in the middle of its own
            // frame.
            EXPECT_EQ(DataManager::GetLifesCount(), c.livesBefore) << "paid between frames";
        }
        o.rt.frames(kWholeAd, kDt);
        EXPECT_EQ(DataManager::GetLifesCount(), c.livesAfter);
        EXPECT_EQ(o.finished, c.finished);
        EXPECT_EQ(o.skipped, c.skipped);
        if (c.logged) {
            EXPECT_EQ(o.rt->log().count(c.logged), 1u);
        }
    }
}

TEST(MoreLifes, WaitingForTheServiceToBeReady) {
    {  // never ready: requests wait without limit, and closing the offer keeps them
        Offer o(LocalAdsService::Mode::Never);
        o.offer->Show();
        o.offer->OnAdClick();
        o.offer->OnAdClick();
        o.offer->OnCancelClick();
        // 600 frames of 0.1 s are a full minute, long enough to show that the two requests, one
        // for each click, have no time limit.
        o.rt.frames(600, kDt);
        EXPECT_EQ(o.lives->runningRoutines(), 2u);
        EXPECT_EQ(o.ads->shows(), 0);
        // Once it is ready both ask in the same frame; one advertisement plays and pays once.
        o.ads->setMode(LocalAdsService::Mode::Ready);
        o.rt.frames(1, kDt);
        EXPECT_EQ(o.lives->runningRoutines(), 0u);
        EXPECT_EQ(o.ads->shows(), 1);
        EXPECT_EQ(o.rt->log().count("ads: an advertisement is already showing"), 1u);
        // Set while the advertisement is still playing, so the count of 3 below can come only from
        // its reward. Had the refused second request paid too, it would be 6.
        DataManager::SetLifesCount(0);
        o.rt.frames(kWholeAd, kDt);
        EXPECT_EQ(DataManager::GetLifesCount(), 3);
        EXPECT_EQ(o.finished, 1);
    }
    {  // slow: the request shows as soon as the service has loaded one
        Offer o(LocalAdsService::Mode::Slow);
        o.offer->OnAdClick();
        // The service needs 1 s to load. Eight frames are 0.8 s, or 0.9 s with the one run by the
        // fixture, so it is still too early either way; four more pass the second in both counts.
        o.rt.frames(8, kDt);
        EXPECT_EQ(o.ads->shows(), 0);
        o.rt.frames(4, kDt);
        EXPECT_EQ(o.ads->shows(), 1);
    }
    {  // the default placement is ready but this component's is not: logs once and ends
        Offer o(LocalAdsService::Mode::Ready);
        // Changed after the component's first frame, so this also needs the placement to be read
        // when the request runs and not stored at the start.
        o.lives->myPlacementId = "interstitial";
        o.offer->OnAdClick();
        o.rt.frames(3, kDt);
        EXPECT_EQ(o.rt->log().count("Advertisement not ready."), 1u);
        EXPECT_EQ(o.lives->runningRoutines(), 0u);
        EXPECT_EQ(o.ads->shows(), 0);
    }
}

// The reward goes to whoever listens to the service, not only to the component that asked. Here
// the J key of AdRewarded starts the advertisement, and both AdRewardedLife components still pay,
// 3 + 2 = 5, although neither was clicked.
TEST(MoreLifes, EveryListenerCountsAFinishedAdvertisement) {
    // A second paying component and the J test component in the same scene.
    Offer o(LocalAdsService::Mode::Ready, R"(,
      {"id": "lives2", "components": [{"type": "AdRewardedLife", "amountOnFullAd": 2}]},
      {"id": "test", "components": [{"type": "AdRewarded"}]})");
    DataManager::SetLifesCount(0);
    o.rt->service<Input>()->injectKeyDown("J");
    o.rt.frames(kWholeAd, kDt);
    EXPECT_EQ(o.ads->shows(), 1);
    EXPECT_EQ(DataManager::GetLifesCount(), 5) << "both paying components add their lives";
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.ads->gameId(), gemhop::kAdsGameId) << "the build setting reaches the service";
    EXPECT_TRUE(std::regex_match(o.ads->gameId(), std::regex("[0-9]{7}")));
    // The log is never cleared during the test, so the counts further down include lines written
    // by earlier steps.
    const Log& log = o.rt->log();
    for (const char* line : {"Ad Pronto", "Iniciou o Ad", "Recompensar"})
        EXPECT_GE(log.count(line), 1u) << line;

    // A component that is gone hears nothing: only the one left pays.
    o.rt->scene()->destroy(o.rt.object("lives2"));
    // Gives the removal a frame to take effect before the next advertisement reports its end.
    o.rt.frames(1, kDt);
    o.ads->setMode(LocalAdsService::Mode::Fail);
    o.rt->service<Input>()->injectKeyDown("J");
    o.rt.frames(2, kDt);
    EXPECT_EQ(log.count("Erro ao executar Ad"), 2u) << "AdRewarded and the one AdRewardedLife";
    o.ads->setMode(LocalAdsService::Mode::Ready);
    o.lives->ShowAd();
    o.rt.frames(kWholeAd, kDt);
    // The failed attempt paid nothing, so the count goes from 5 to 5 + 3 = 8. It would be 10 if
    // the destroyed component were still listening.
    EXPECT_EQ(DataManager::GetLifesCount(), 8);
    o.ads->setMode(LocalAdsService::Mode::Never);
    o.rt->service<Input>()->injectKeyDown("J");
    o.rt.frames(2, kDt);
    // AdRewarded does not wait as AdRewardedLife does: with the service never ready, it logs
    // within these two frames and gives up.
    EXPECT_EQ(log.count("Advertisement not ready."), 1u);
}

TEST(MoreLifes, TheOfferTemplateWiresItsButtons) {
    gemhop::test::GameTestRuntime rt;
    rt.load(R"({"objects": [{"id": "canvas", "layer": "UI", "components": [{"type": "Canvas"}],
                             "children": [{"template": "templates/ui/moreLifesOffer.json"}]}]})");
    auto* ads = dynamic_cast<LocalAdsService*>(rt->service<AdsService>());
    ads->setTiming(kTiming);
    rt.frames(1, kDt);
    auto* offer = rt.object("canvas/moreLifesOffer").getComponent<CanvasMoreLifes>();
    SceneObject& panel = rt.object("canvas/moreLifesOffer/panel");
    EXPECT_FALSE(panel.activeSelf());
    offer->Show();
    // Presses the widget through Input instead of calling OnAdClick, so the wiring in the template
    // is tested as well. The press needs a few frames to go through, and three of them are only
    // 0.3 s of the 3 s advertisement.
    rt->service<Input>()->requestWidgetPress("#canvas/moreLifesOffer/panel/watch");
    rt.frames(3, kDt);
    EXPECT_EQ(ads->shows(), 1);
    DataManager::SetLifesCount(0);
    rt.frames(kWholeAd, kDt);
    // Only asks for more than zero, so the amount can be tuned in the template without touching
    // this test.
    EXPECT_GT(DataManager::GetLifesCount(), 0) << "the template grants lives";
    EXPECT_TRUE(panel.activeSelf());
    rt->service<Input>()->requestWidgetPress("#canvas/moreLifesOffer/panel/cancel");
    rt.frames(3, kDt);
    EXPECT_FALSE(panel.activeSelf());
}
