/*
 * Checks the level information panel, the screen fade and the lives and gems counters on a small
 * JSON scene instead of the built content. Each fixture loads that scene into its own runtime and
 * runs one frame, so the components have started before a test touches them. The tests then call
 * the components directly and read the result back from Text, Image and the active state of the
 * objects. The frame already run by the fixture counts towards the opening fade, so the fade
 * timings below depend on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/map/CanvasLifeAndGems.h"
#include "game/map/MapPoint.h"
#include "game/map/UIControllerLevelSelect.h"
#include "tests/support/game/GameTestRuntime.h"

using gemhop::CanvasLifeAndGems;
using gemhop::DataManager;
using gemhop::MapPoint;
using gemhop::UIControllerLevelSelect;

namespace {

// The components name their targets by path, so an id changed among the children must also be
// changed in the fields above it. The info and counts panels start inactive, which lets the tests
// tell that the code switched them on. The "?" labels show whether anything has written to them
// yet.
const char* kScreens = R"({"objects": [{"id": "canvas", "layer": "UI",
  "components": [{"type": "Canvas"},
    {"type": "UIControllerLevelSelect", "fadeScreen": "#canvas/fade", "fadeSpeed": 2,
     "levelInfoPanel": "#canvas/info", "levelName": "#canvas/info/name",
     "gemsFound": "#canvas/info/found", "gemsTarget": "#canvas/info/inLevel",
     "bestTime": "#canvas/info/best", "timeTarget": "#canvas/info/target"},
    {"type": "CanvasLifeAndGems", "panel": "#canvas/counts", "lifesText": "#canvas/counts/lifes",
     "gemsText": "#canvas/counts/gems"}],
  "children": [
    {"id": "fade", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#204060ff"}]},
    {"id": "info", "active": false, "children": [
      {"id": "name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"id": "found", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"id": "inLevel", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"id": "best", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"id": "target", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"id": "counts", "active": false, "children": [
      {"id": "lifes", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]},
      {"id": "gems", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]}]}]},
  {"id": "point", "components": [{"type": "MapPoint"}]}]})";

struct ScreensFixture {
    gemhop::test::GameTestRuntime rt;
    ScreensFixture() {
        rt.load(kScreens);
        rt.frames(1);
    }
    // The path is relative to the canvas. The reference points into the live component, so it
    // follows later changes and must not be kept past the fixture.
    const std::string& text(const std::string& path) {
        return rt.object("canvas/" + path).getComponent<gh::Text>()->text;
    }
    gh::Color fade() { return rt.object("canvas/fade").getComponent<gh::Image>()->color; }
    // Goes through the static instance, so it can be used only after the scene with the controller
    // has been loaded.
    UIControllerLevelSelect& ui() { return *UIControllerLevelSelect::instance; }
};

}  // namespace

TEST(UIControllerLevelSelect, InfoPanelTexts) {
    struct Case {
        int gems, total;
        float best, target;
        const char *found, *inLevel, *bestText, *targetText;
    };
    // Only a best time of exactly 0 reads as no record: -0.5 is still printed as a time, and a
    // target of 0 prints as 0.00s. Times are rounded to two decimals, not cut, so 1.999 gives
    // 2.00s and 0.004 gives 0.00s. The gem counts pass through unchanged, negative ones and the
    // largest int included.
    const Case cases[] = {
        {0, 30, 0, 45.5f, "Found: 0", "In Level: 30", "Best: ----", "Target: 45.50s"},
        {12, 12, 12.5f, 60, "Found: 12", "In Level: 12", "Best: 12.50s", "Target: 60.00s"},
        {-3, 0, 38, 0, "Found: -3", "In Level: 0", "Best: 38.00s", "Target: 0.00s"},
        {2147483647, -1, 1.999f, 1234.5f, "Found: 2147483647", "In Level: -1", "Best: 2.00s",
         "Target: 1234.50s"},
        {1, 1, -0.5f, 0.004f, "Found: 1", "In Level: 1", "Best: -0.50s", "Target: 0.00s"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so the panel starts hidden again and no text is left over
        // from the case before.
        ScreensFixture s;
        auto* p = s.rt.object("point").getComponent<MapPoint>();
        p->levelName = "Green Hills";
        p->gemsCollected = c.gems;
        p->totalGems = c.total;
        p->bestTime = c.best;
        p->targetTime = c.target;
        s.ui().ShowInfo(*p);
        EXPECT_TRUE(s.rt.object("canvas/info").activeSelf());
        EXPECT_EQ(s.text("info/name"), "Green Hills");
        EXPECT_EQ(s.text("info/found"), c.found);
        EXPECT_EQ(s.text("info/inLevel"), c.inLevel);
        EXPECT_EQ(s.text("info/best"), c.bestText);
        EXPECT_EQ(s.text("info/target"), c.targetText);
        s.ui().HideInfo();
        EXPECT_FALSE(s.rt.object("canvas/info").activeSelf());
    }
}

TEST(UIControllerLevelSelect, FadesInOnOpenAndTurnsAroundMidFade) {
    ScreensFixture s;
    // fadeSpeed 2: the opening fade takes half a second and keeps the colour.
    s.rt.frames(14);
    // The fixture's frame plus these 14 make 15 frames of 1/60 s. At speed 2 that takes 15 * 2 /
    // 60 = 0.5 off the starting alpha of 1. The tolerance covers the rounding of the repeated
    // subtraction.
    EXPECT_NEAR(s.fade().a, 0.5f, 1e-4);
    EXPECT_TRUE(s.ui().isFading());
    // The turn must start from the current alpha of 0.5 and not jump to 0 first. 14 frames add 14
    // / 30 and reach about 0.97, still below 1; the next two would pass 1 and are held there,
    // which is why the comparison can be exact.
    s.ui().FadeToBlack();
    s.rt.frames(14);
    EXPECT_LT(s.fade().a, 1.0f);
    s.rt.frames(2);
    EXPECT_EQ(s.fade().a, 1.0f);
    EXPECT_FALSE(s.ui().isFading());
    // The fade may touch only alpha, so red, green and blue must still be those of #204060 in the
    // scene.
    const gh::Color c = s.fade();
    EXPECT_FLOAT_EQ(c.r, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0x60 / 255.0f);

    // Paused, a fade stands still.
    s.ui().FadeFromBlack();
    s.rt->setTimeScale(0);
    s.rt.frames(10);
    EXPECT_EQ(s.fade().a, 1.0f);
    s.rt->setTimeScale(1);
    // A whole fade takes 30 frames at this speed. The extra one absorbs rounding, and alpha must
    // stop at exactly 0.
    s.rt.frames(31);
    EXPECT_EQ(s.fade().a, 0.0f);
    EXPECT_FALSE(s.ui().isFading());
}

TEST(CanvasLifeAndGems, ShowsAtStartAndLabelsChangeOnlyOnUpdate) {
    ScreensFixture s;
    auto* c = s.rt.object("canvas").getComponent<CanvasLifeAndGems>();
    EXPECT_TRUE(s.rt.object("canvas/counts").activeSelf());
    EXPECT_EQ(s.text("counts/lifes"), "?");  // nothing calls UpdateUI but the map's controller
    // Written before UpdateUI because the labels are filled from DataManager at the moment of that
    // call. The negative count shows that the label prints the number as stored.
    DataManager::SetLifesCount(3);
    DataManager::SetGemsCount(-7);
    c->UpdateUI();
    EXPECT_EQ(s.text("counts/lifes"), "3");
    EXPECT_EQ(s.text("counts/gems"), "-7");
    DataManager::SetLifesCount(6);  // an advertisement's reward, say
    s.rt.frames(2);
    EXPECT_EQ(s.text("counts/lifes"), "3");
    c->UpdateUI();
    EXPECT_EQ(s.text("counts/lifes"), "6");
    c->Hide();
    EXPECT_FALSE(s.rt.object("canvas/counts").activeSelf());
}
