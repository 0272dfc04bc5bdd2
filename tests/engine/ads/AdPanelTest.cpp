/*
 * Plays short advertisements through the local service and checks the panel that covers the game:
 * it holds back taps and keys, allows a skip only after a while, follows a scene change and gives
 * input back at the end. The shared fixture sets up a full-screen button that counts hits and a
 * listener that records endings. Time is moved by stepping fixed frames. Two tests build their own
 * runtimes, one for a panel that cannot be loaded and one for a finger held on a joystick.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/ads/AdPanel.h"
#include "engine/ads/LocalAdsService.h"
#include "engine/core/DataError.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/FixedJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace gh;

namespace {

constexpr float kFrame = 0.05f;
const LocalAdsService::Timing kShortAd{/*slowLoad*/ 1.0f, /*ad*/ 3.0f, /*skipAfter*/ 1.0f};

// A full-screen button under everything, so a tap that reaches the game counts.
struct Covered {
    test::TestRuntime rt{test::registerProbe};
    LocalAdsService* ads = nullptr;
    Input* input = nullptr;
    test::Probe* under = nullptr;
    struct : AdsListener {
        std::vector<ShowResult> endings;
        void onAdsReady(const std::string&) override {}
        void onAdsError(const std::string&) override {}
        void onAdsStart(const std::string&) override {}
        void onAdsFinish(const std::string&, ShowResult r) override { endings.push_back(r); }
    } listener;

    Covered() {
        rt.load(scene());
        ads = dynamic_cast<LocalAdsService*>(rt->service<AdsService>());
        input = rt->service<Input>();
        // Set before the service is initialized and before anything is shown, so every
        // advertisement here runs on the short times.
        ads->setTiming(kShortAd);
        ads->addListener(&listener);
        ads->initialize("1234567", false);
        under = rt.object("ui/under").getComponent<test::Probe>();
        rt.frames(1, kFrame);
    }
    // This body runs before the members are destroyed, so the service is still there to let go of
    // the listener.
    ~Covered() { ads->removeListener(&listener); }
    static std::string scene() {
        return test::canvasScene(test::widget("under", 0, 0, 1280, 720,
                                              R"({ "type": "Image" }, { "type": "Probe" },
               { "type": "Button", "OnClick": [ { "target": "#ui/under", "call": "Probe.Hit" } ] })"));
    }
    void tap() {
        test::Pointers p{*input};
        // The point is the middle of the 1280 by 720 button. Press and release get a frame each,
        // so the game can react to both.
        p.down(1, 640, 360);
        rt.frames(1, kFrame);
        p.up(1, 640, 360);
        rt.frames(1, kFrame);
    }
    SceneObject& panel() { return *ads->panel(); }
    // Needs an advertisement that is playing, since the loop ends only when the service allows a
    // skip.
    void waitUntilSkippable() {
        while (!ads->canSkip()) rt.frames(1, kFrame);
        rt.frames(1, kFrame);  // the panel shows the button in its next update
    }
};

}  // namespace

TEST(AdPanel, CoversTheGameWhileItPlaysAndNotAfter) {
    Covered c;
    c.ads->show();
    c.rt.frames(1, kFrame);
    ASSERT_NE(c.ads->panel(), nullptr) << "content/project.json names the panel";
    AdPanel* face = c.panel().getComponent<AdPanel>();
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->skipButton->activeSelf());

    // Taps and keys stop at the panel; only reads made for it see the keys.
    c.tap();
    EXPECT_EQ(c.under->hits, 0);
    c.input->injectKeyDown("J");
    c.input->setAxis("Horizontal", 1);
    c.rt.frames(1, kFrame);
    EXPECT_FALSE(c.input->keyDown("J"));
    EXPECT_EQ(c.input->axisRaw("Horizontal"), 0);
    {
        // The key is still held down; the same read that failed above succeeds only within this
        // guard's scope.
        Input::CapturedReads reads(*c.input);
        EXPECT_TRUE(c.input->keyDown("J"));
    }
    c.input->setAxis("Horizontal", 0);

    // What it shows follows the advertisement, in real time.
    const Sprite* before = face->card->sprite;
    const float fillBefore = face->progressFill->anchorMax.x;
    // Five frames are a quarter of a second, enough for both the card and the progress bar to
    // change.
    c.rt.frames(5, kFrame);
    EXPECT_NE(face->card->sprite, before) << "the card is animated";
    EXPECT_GT(face->progressFill->anchorMax.x, fillBefore);
    // Seconds are rounded up, so 2.7 left reads as 3.
    EXPECT_EQ(face->countdown->text, std::to_string(int(std::ceil(c.ads->secondsLeft()))));

    c.waitUntilSkippable();
    EXPECT_TRUE(face->skipButton->activeSelf());
    c.input->requestWidgetPress("#adPanel/skip");
    c.rt.frames(3, kFrame);
    // Comparing the whole list also proves that the skip was reported just once.
    EXPECT_EQ(c.listener.endings, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(c.ads->panel(), nullptr);
    EXPECT_FALSE(c.input->captured());
    c.tap();
    EXPECT_EQ(c.under->hits, 1) << "the game has its taps back";
}

TEST(AdPanel, KeysSkipOnlyOnceAllowedAndThePanelFollowsANewScene) {
    Covered c;
    c.ads->show();
    c.rt.frames(2, kFrame);
    // Only 0.1 seconds have been stepped, well short of the 1 second that must pass before a skip.
    c.input->injectKeyDown("Space");  // Submit, too early
    c.rt.frames(2, kFrame);
    EXPECT_TRUE(c.ads->showing());

    // A scene loaded while it plays gets the panel too, and the advertisement plays on.
    c.rt.load(Covered::scene(), "Other");
    c.rt.frames(1, kFrame);
    ASSERT_NE(c.ads->panel(), nullptr);
    // The panel must belong to the scene now loaded, not to the one it was first shown in.
    EXPECT_EQ(&c.ads->panel()->scene(), c.rt->scene());
    c.waitUntilSkippable();
    c.input->injectKeyDown("Escape");  // Cancel
    c.rt.frames(2, kFrame);
    EXPECT_EQ(c.listener.endings, std::vector<ShowResult>{ShowResult::Skipped});

    // Watched to the end: finished, and the panel goes.
    c.ads->show();
    c.rt->setTimeScale(0);  // a paused game does not hold the advertisement
    // An advertisement of 3 seconds takes 60 frames of 0.05; the extra three leave room for the
    // ending and the panel's removal.
    c.rt.frames(int(kShortAd.adSeconds / kFrame) + 3, kFrame);
    c.rt->setTimeScale(1);
    // The earlier skip is still in the list, so only the last entry is compared.
    EXPECT_EQ(c.listener.endings.back(), ShowResult::Finished);
    EXPECT_EQ(c.ads->panel(), nullptr);
}

TEST(AdPanel, APanelThatIsNotThereLeavesTheAdvertisementUnseen) {
    namespace fs = std::filesystem;
    // The call below replaces the six X characters in place, so the string must be writable and
    // the folder's path is taken from it afterwards.
    std::string pattern = (fs::path(testing::TempDir()) / "gh_ads_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    auto withProject = [&](const std::string& json) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the runtime is built from it.
        std::ofstream(dir / "project.json") << json;
        return std::make_unique<test::TestRuntime>(nullptr, dir.string());
    };
    try {
        withProject(R"({"adPanel": 5})");
        ADD_FAILURE() << "a number was taken for a path";
    } catch (const DataError& e) {
        // The message has to name both the file and the key, so that whoever edits the project can
        // find the bad value.
        EXPECT_NE(std::string(e.what()).find("project.json: adPanel"), std::string::npos)
            << e.what();
    }
    // A panel that is not there, as in a test's own content folder: the loader says so, and
    // advertisements play unseen and still end.
    auto rt = withProject(R"({"adPanel": "templates/ui/none.json"})");
    (*rt).load(R"({"objects": []})");
    auto& ads = dynamic_cast<LocalAdsService&>(*(*rt)->service<AdsService>());
    ads.setTiming(kShortAd);
    ads.initialize("1234567", false);
    ads.show();
    rt->frames(2, kFrame);
    EXPECT_TRUE(ads.showing());
    // Either result will do: no panel object, or one without the component that draws the
    // advertisement.
    EXPECT_TRUE(!ads.panel() || !ads.panel()->getComponent<AdPanel>());
    EXPECT_TRUE((*rt)->log().contains("templates/ui/none.json"));
    rt->frames(int(kShortAd.adSeconds / kFrame) + 2, kFrame);
    EXPECT_FALSE(ads.showing());
    // The runtime is destroyed before the content folder it was given is deleted.
    rt.reset();
    fs::remove_all(dir);
}

TEST(AdPanel, AFingerHeldOnTheJoystickSteersNothingUnderIt) {
    test::TestRuntime rt;
    rt.load(test::canvasScene(test::widget(
        "stick", 100, 100, 200, 200, R"({ "type": "Image" }, { "type": "FixedJoystick" })",
        R"({ "id": "handle", "components": [ { "type": "RectTransform", "size": [80, 80] } ] })")));
    auto& ads = dynamic_cast<LocalAdsService&>(*rt->service<AdsService>());
    ads.setTiming(kShortAd);
    ads.initialize("1234567", false);
    auto* stick = rt.object("ui/stick").getComponent<FixedJoystick>();
    test::Pointers finger{*rt->service<Input>()};
    // The stick's centre is at (200, 200) and it reaches 100 to each side, so a finger 50 to the
    // right reads as 0.5.
    finger.down(0, 250, 200);
    rt.frames(1, kFrame);
    ASSERT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    ads.show();
    rt.frames(1, kFrame);
    // The finger has not been lifted; the reading drops to 0 because the advertisement holds the
    // input.
    EXPECT_EQ(stick->Horizontal(), 0);
    rt.frames(int(kShortAd.adSeconds / kFrame) + 2, kFrame);
    ASSERT_FALSE(ads.showing());
    // No second press is sent, so the hold from before the advertisement must have survived it.
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4) << "the same finger steers again";
}
