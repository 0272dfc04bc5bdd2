/*
 * Drives a panel's fades on a small scene and checks its alpha, its input flags and its listed
 * button frame by frame. Panel loads the scene and runs one frame; a test then calls FadeIn or
 * FadeOut, runs frames and reads the state, with expectEnd for a finished fade. The usual 0.5 s
 * fade takes four frames, each moving the alpha by 0.125 / 0.5 = 0.25. Overlapping, instant and
 * paused fades are covered too, as is a panel that has no group to fade.
 */
#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "game/hub/CanvasFader.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::CanvasFader;

namespace {

constexpr float kDt = 0.125f;  // exact in binary: the fade's steps land on whole quarters

// A panel half shown and switched off, as level data might leave it, with one listed button.
std::string faderScene(const std::string& faderFields, bool withGroup = true) {
    // Leaving the group out gives a CanvasFader with nothing to fade, the scene that the last test
    // expects to be refused.
    return std::string(
               R"({"objects": [{"id": "ui", "components": [{"type": "Canvas"}], "children": [
      {"id": "panel", "components": [{"type": "RectTransform", "size": [400, 300]})") +
           (withGroup ? R"(, {"type": "PanelGroup", "alpha": 0.6, "interactable": false,
                           "blocksRaycasts": false})"
                      : "") +
           R"(, {"type": "CanvasFader", "buttons": ["#ui/panel/ok"])" +
           (faderFields.empty() ? "" : ", " + faderFields) + R"(}],
       "children": [{"id": "ok", "components": [{"type": "RectTransform", "size": [100, 40]},
                                                {"type": "Button", "interactable": false}]}]}]}]})";
}

struct Panel {
    gemhop::test::GameTestRuntime rt;
    explicit Panel(const std::string& fields = R"("timeToFade": 0.5)") {
        rt.load(faderScene(fields));
        rt.frames(1, kDt);
    }
    CanvasFader& fader() { return *rt.object("ui/panel").getComponent<CanvasFader>(); }
    PanelGroup& group() { return *rt.object("ui/panel").getComponent<PanelGroup>(); }
    bool buttonOn() { return rt.object("ui/panel/ok").getComponent<Button>()->interactable; }
    // Compares the alpha exactly: a finished fade has to land on 1 or 0, not close to it, and the
    // group's flags and the button must agree with it.
    void expectEnd(bool in, const char* what) {
        EXPECT_EQ(group().alpha, in ? 1.0f : 0.0f) << what;
        EXPECT_EQ(group().interactable, in) << what;
        EXPECT_EQ(group().blocksRaycasts, in) << what;
        EXPECT_EQ(buttonOn(), in) << what;
    }
};

}  // namespace

TEST(CanvasFader, FadesInFromZeroOverItsTimeAndOnlyThenSwitchesTheFlagsOn) {
    Panel p;
    p.fader().FadeIn();
    EXPECT_EQ(p.group().alpha, 0) << "the first step writes 0 whatever the alpha was";
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        p.rt.frames(1, kDt);
        EXPECT_FLOAT_EQ(p.group().alpha, expected);
        EXPECT_FALSE(p.group().interactable);
        EXPECT_FALSE(p.buttonOn());
    }
    p.rt.frames(1, kDt);
    p.expectEnd(true, "after timeToFade");
}

TEST(CanvasFader, FadesOutFromOneAndSwitchesTheFlagsAndButtonsOff) {
    Panel p;
    p.fader().FadeIn();
    p.rt.frames(4, kDt);
    p.fader().FadeOut();
    EXPECT_EQ(p.group().alpha, 1);
    p.rt.frames(2, kDt);
    EXPECT_FLOAT_EQ(p.group().alpha, 0.5f);
    EXPECT_TRUE(p.group().interactable) << "the flags wait for the end";
    p.rt.frames(2, kDt);
    p.expectEnd(false, "after timeToFade");
}

TEST(CanvasFader, ATimeOfZeroOrLessJumpsToTheEndOnTheCall) {
    for (const char* fields : {R"("timeToFade": 0)", R"("timeToFade": -1)"}) {
        Panel p(fields);
        // No frame runs between a call and its check, so the end state, flags and button included,
        // has to be set inside the call.
        p.fader().FadeIn();
        p.expectEnd(true, fields);
        p.fader().FadeOut();
        p.expectEnd(false, fields);
    }
}

// The fade-in's fourth step writes 1, then the fade-out's second step writes 1 - 0.5 = 0.5 over
// it. The flags are thus on while the alpha stands half way, until the fade-out ends two frames
// later and turns them off.
TEST(CanvasFader, AFadeOutDuringAFadeInRunsBesideItAndTheLastToEndDecides) {
    Panel p;
    p.fader().FadeIn();
    p.rt.frames(2, kDt);
    p.fader().FadeOut();  // both write the alpha every frame from here
    p.rt.frames(2, kDt);  // the fade-in ends and switches on; the fade-out writes after it
    EXPECT_TRUE(p.group().interactable);
    EXPECT_TRUE(p.buttonOn());
    EXPECT_FLOAT_EQ(p.group().alpha, 0.5f);
    p.rt.frames(2, kDt);
    p.expectEnd(false, "the fade-out ended last");
}

TEST(CanvasFader, StandsStillWhileTheGameIsPaused) {
    Panel p;
    p.fader().FadeIn();
    p.rt.frames(1, kDt);
    p.rt->setTimeScale(0);
    // Ten frames of 0.125 s would finish the fade twice over if paused time counted.
    p.rt.frames(10, kDt);
    EXPECT_FLOAT_EQ(p.group().alpha, 0.25f);
    p.rt->setTimeScale(1);
    p.rt.frames(3, kDt);
    p.expectEnd(true, "resumed");
}

TEST(CanvasFader, APanelWithoutAGroupIsRefusedAtLoad) {
    gemhop::test::GameTestRuntime rt;
    const std::string error = gemhop::test::loadError(*rt, faderScene("", /*withGroup=*/false));
    EXPECT_NE(error.find("object 'ui/panel', component CanvasFader: needs a PanelGroup"),
              std::string::npos)
        << error;
}
