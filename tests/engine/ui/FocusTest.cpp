/*
 * Sends keys, stick tilts and pointers through the input service, then checks which button has the
 * UI focus and what a press of it fires. Scenes are JSON text put together by the string helpers;
 * in the fixture's scenes a button's click lands on a probe of the same id under ui/counters, and
 * hits() reads that probe. load() has to come before focused(), hits() and tap(), and a frame has
 * to run before a new scene has a focus. The last test reads the focus highlight from the pixels
 * of a headless screenshot.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusGroup.h"
#include "tests/engine/render/ArtFixture.h"
#include "tests/engine/ui/UiFixture.h"

using namespace gh;
using test::Probe;
using test::widget;

namespace {

// Opens a menu from its update when Return goes down, as a pause key opens a pause screen.
struct Opener : Component {
    // Filled from the "menu" field of the scene's JSON. A scene with an Opener must name a target,
    // as onUpdate uses it without a check.
    Ref<SceneObject> menu;
    void onUpdate() override {
        // The menu becomes active during a frame in which Return is already down, so the button
        // that then takes the focus could be clicked by the same press.
        if (runtime().service<Input>()->keyDown("Return")) menu->setActive(true);
    }
};

// Given to the runtime's constructor, so the names "Probe", "Probe.Hit" and "Opener" are known
// before a scene's text uses them.
void registerTypes(Registry& r) {
    test::registerProbe(r);
    r.component<Opener>("Opener").field("menu", &Opener::menu);
}

// A button whose clicks count on the probe of the same id under ui/counters.
std::string button(const std::string& id, float x, float y, const std::string& extra = "") {
    // The Button object is closed after extra, so extra must be empty or start with a comma and a
    // field.
    return widget(id, x, y, 200, 80,
                  R"({ "type": "Image" }, { "type": "Button", "OnClick": [
        { "target": "#ui/counters/)" +
                      id + R"(", "call": "Probe.Hit" } ])" + extra + " }");
}

// The ids here repeat those of the buttons, so the tests tell them apart by path: ui/counters/top
// is the probe, ui/menu/top the button.
std::string counters(std::initializer_list<const char*> ids) {
    std::string children;
    for (const char* id : ids)
        children += (children.empty() ? "" : ", ") + widget(id, 0, 0, 0, 0, R"({"type": "Probe"})");
    return widget("counters", 0, 0, 0, 0, "", children);
}

// A column of three buttons with a fourth right of the middle one:
//   top
//   middle  side
//   bottom
std::string menu(const std::string& focusFields, bool active = true) {
    // focusFields goes in right after the group's type, so it must be empty or start with a comma.
    // Heights count upwards from the canvas' bottom, so top at 500 is above bottom at 100.
    std::string m =
        widget("menu", 0, 0, 1280, 720, R"({ "type": "FocusGroup")" + focusFields + " }",
               button("top", 100, 500) + ", " + button("middle", 100, 300) + ", " +
                   button("side", 600, 300) + ", " + button("bottom", 100, 100));
    // Position 1 is just after the opening brace that widget() writes, so the flag becomes the
    // object's first field.
    if (!active) m.insert(1, R"("active": false, )");
    return m;
}

struct Focus : ::testing::Test {
    // Must stay the first member: input refers to a service this runtime owns, and ptr refers to
    // input.
    test::TestRuntime rt{registerTypes};
    Input& input = *rt->service<Input>();
    test::Pointers ptr{input};

    // There is a probe for each id these tests' action lists name; "back" counts the menu's back
    // action and "other" the dialog's button.
    void load(const std::string& widgets) {
        rt.load(test::canvasScene(counters({"top", "middle", "side", "bottom", "back", "other"}) +
                                  ", " + widgets));
    }
    UISystem& ui() { return rt.scene().system<UISystem>(); }
    // No focus reads as an empty string, so a test can compare ids without a null check.
    std::string focused() {
        SceneObject* o = ui().focused();
        return o ? o->id() : "";
    }
    int hits(const std::string& id) {
        return rt.object("ui/counters/" + id).getComponent<Probe>()->hits;
    }
    // A key goes down, and whatever it pressed has come up: a shortcut's press takes a
    // frame to arrive.
    void tap(const char* key) {
        input.injectKeyDown(key);
        // A key's press shows in the first frame and its click in the second; the third is for a
        // shortcut, which starts a frame later.
        rt.frames(3);
    }
};

}  // namespace

TEST_F(Focus, KeysMoveTheFocusToTheNearestButtonAndPressIt) {
    load(menu(""));
    rt.frames(1);
    EXPECT_EQ(focused(), "top") << "the first button in tree order";
    EXPECT_TRUE(rt.object("ui/menu/top").getComponent<Button>()->isFocused());
    struct Step {
        const char* key;
        const char* focus;
    };
    // Each step starts where the one before left the focus, so the rows cannot be reordered. From
    // side at (600, 300) the sole button lower down is bottom at (100, 100), so Down goes there.
    // The last row ends on middle, which the presses below rely on.
    const Step steps[] = {
        {"Up", "top"},  // nothing above: it stays
        {"Down", "middle"}, {"Right", "side"},  {"Right", "side"},
        {"Down", "bottom"},  // the nearest below, though not straight below
        {"Up", "middle"},   {"Left", "middle"}, {"W", "top"},
        {"S", "middle"},    {"D", "side"},      {"A", "middle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        tap(s.key);
        EXPECT_EQ(focused(), s.focus);
    }
    for (const char* key : {"Return", "Space", "Keypad Enter"}) {
        SCOPED_TRACE(key);
        // The three keys share one probe, so each is measured against the count before it.
        const int before = hits("middle");
        input.injectKeyDown(key);
        rt.frames(1);
        EXPECT_TRUE(rt.object("ui/menu/middle").getComponent<Button>()->isPressed());
        rt.frames(1);
        EXPECT_EQ(hits("middle"), before + 1) << "one press, one click";
    }
    // Neither the moves nor the presses clicked a button other than the focused one.
    EXPECT_EQ(hits("top") + hits("side") + hits("bottom"), 0);

    // A tap quicker than a frame: the key's down and up arrive together.
    ASSERT_TRUE(input.sdlAvailable());
    // These go into SDL's own queue instead of being injected, so both events are waiting when the
    // next frame reads input. The focus is on middle, so a noticed Up lands on top.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_UP;
        SDL_PushEvent(&e);
    }
    rt.frames(1);
    EXPECT_EQ(focused(), "top");
}

TEST_F(Focus, OnlyButtonsThatCanBePressedTakeTheFocus) {
    load(menu(R"(, "firstSelected": "#ui/menu/middle")"));
    rt.frames(1);
    EXPECT_EQ(focused(), "middle") << "the authored first choice";
    // With bottom disabled and top inactive, middle has nothing to go to: side is at the same
    // height, so it is neither above nor below.
    rt.object("ui/menu/bottom").getComponent<Button>()->interactable = false;
    rt.object("ui/menu/top").setActive(false);
    tap("Down");
    EXPECT_EQ(focused(), "middle") << "a disabled button is skipped";
    tap("Up");
    EXPECT_EQ(focused(), "middle") << "an inactive one too";
    rt.object("ui/menu/middle").getComponent<Button>()->interactable = false;
    // No key is pressed here. The frame itself moves the focus, and side is the one button left
    // that can take it.
    rt.frames(1);
    EXPECT_EQ(focused(), "side") << "the focus leaves a button that became disabled";
    for (const char* id : {"middle", "side"})
        rt.object("ui/menu/" + std::string(id)).getComponent<Button>()->interactable = false;
    rt.frames(1);
    EXPECT_EQ(focused(), "");
    // With no focus, Return has nothing to press.
    tap("Return");
    EXPECT_EQ(hits("middle") + hits("side") + hits("bottom"), 0);
}

TEST_F(Focus, AStickTiltStepsOnceThenRepeatsWhileHeld) {
    load(menu(""));
    rt.frames(1);
    struct Step {
        const char* what;
        float value;
        int frames;
        const char* focus;
    };
    // The rows run on from each other. A tilt needs more to start than to stay held: -0.4 does
    // nothing from rest, but does not end a hold begun at -0.8. No repeat has come after 1 + 20
    // frames, and one has by the end of the next 10.
    const Step steps[] = {
        {"a small tilt does nothing", -0.4f, 5, "top"},
        {"tilted down: one step", -0.8f, 1, "middle"},
        {"held under the repeat delay: no more", -0.8f, 20, "middle"},
        {"eased off a little, still held: the repeat comes", -0.4f, 10, "bottom"},
        {"let go", 0, 2, "bottom"},
        {"tilted up: one step", 0.9f, 1, "middle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        input.setAxis("Vertical", s.value);
        rt.frames(s.frames);
        EXPECT_EQ(focused(), s.focus);
    }
    // Both axes change before the same frame, so the vertical tilt ends as the horizontal one
    // begins; right of middle is side.
    input.setAxis("Vertical", 0);
    input.setAxis("Horizontal", 1);
    rt.frames(1);
    EXPECT_EQ(focused(), "side");
}

TEST_F(Focus, PointersStillPressAndHoverMovesTheFocus) {
    load(menu(""));
    rt.frames(1);
    // Hover positions count y from the top and are not converted by Pointers, so the flip is
    // written out. The point (200, 140) in canvas units is on bottom, which spans 100 to 300 by
    // 100 to 180.
    input.injectHover({200, 720 - 140});
    rt.frames(1);
    EXPECT_EQ(focused(), "bottom");
    rt.frames(3);
    EXPECT_EQ(focused(), "bottom") << "a mouse that stays put leaves the focus alone";
    // The mouse is still over bottom, yet the key's move holds for all of the tap's frames: a
    // hover takes the focus when it moves, not while it rests.
    tap("Up");
    EXPECT_EQ(focused(), "middle");
    input.injectHover({900, 20});  // over no button
    rt.frames(1);
    EXPECT_EQ(focused(), "middle");
    ptr.down(0, 700, 340);
    rt.frames(1);
    EXPECT_EQ(focused(), "side") << "pressing a button focuses it";
    ptr.up(0, 700, 340);
    rt.frames(1);
    EXPECT_EQ(hits("side"), 1);
}

// The dialog comes after the menu in the tree and so covers it. The shortcut widget belongs to
// neither group and counts on the "top" probe, so hits("top") here counts presses of J.
TEST_F(Focus, BackAndKeysReachOnlyTheTopmostOpenMenu) {
    // A dialog over the menu, opened by the menu's bottom button, closed by its back action.
    load(menu(R"(, "OnBack": [ { "target": "#ui/counters/back", "call": "Probe.Hit" } ])") + ", " +
         widget("dialog", 0, 0, 1280, 720,
                R"({ "type": "FocusGroup", "OnBack": [
                    { "target": "#ui/dialog", "call": "SceneObject.SetActive", "args": [false] } ] })",
                button("other", 900, 100)) +
         ", " + widget("shortcut", 0, 0, 50, 50, R"({ "type": "Image" }, { "type": "Button",
            "OnClick": [ { "target": "#ui/counters/top", "call": "Probe.Hit" } ] },
            { "type": "InputShortcut", "keys": ["J"] })"));
    rt.frames(1);
    EXPECT_EQ(ui().activeMenu(), rt.object("ui/dialog").getComponent<FocusGroup>())
        << "drawn last, so on top";
    EXPECT_EQ(focused(), "other");
    // Three of the menu's buttons are higher up than other, so a search that included the lower
    // menu would have moved the focus.
    tap("Up");
    EXPECT_EQ(focused(), "other") << "the menu below does not move";
    tap("J");
    EXPECT_EQ(hits("top"), 0) << "shortcuts outside the open menu are off";
    // The dialog's back action switches it off partway through the tap, which leaves the menu on
    // top for the remaining frames with the same key press.
    tap("Escape");
    EXPECT_FALSE(rt.object("ui/dialog").activeSelf());
    EXPECT_EQ(hits("back"), 0) << "the key that closed the dialog does not also back out below";
    EXPECT_EQ(focused(), "top");
    tap("Escape");
    EXPECT_EQ(hits("back"), 1);
    tap("J");
    EXPECT_EQ(hits("top"), 0) << "still a menu open";
    // The dialog is already closed, so no menu on the canvas is open after this.
    rt.object("ui/menu").setActive(false);
    rt.scene().createObject("stray").addComponent<FocusGroup>();  // on no canvas: never open
    rt.frames(1);
    EXPECT_EQ(focused(), "");
    tap("J");
    EXPECT_EQ(hits("top"), 1) << "no menu open: the shortcut works";
}

TEST_F(Focus, TheKeyThatOpensAMenuDoesNotAlsoWorkIt) {
    load(menu("", false) + ", " +
         widget("opener", 0, 0, 0, 0, R"({ "type": "Opener", "menu": "#ui/menu" })"));
    rt.frames(1);
    EXPECT_EQ(focused(), "");
    tap("Return");
    EXPECT_TRUE(rt.object("ui/menu").activeSelf());
    EXPECT_EQ(focused(), "top");
    EXPECT_EQ(hits("top"), 0);
    // The opener sees this Return too and activates the open menu again; the press still reaches
    // top.
    tap("Return");
    EXPECT_EQ(hits("top"), 1);
}

// Button a spans 100 to 300 by 100 to 200. Padding of 10 puts the highlight's outer edge at 90 and
// 210, and its 6 units of thickness go inwards: the left side covers 90 to 96, sampled at 93, and
// the top covers 204 to 210, sampled at 207. A frame round b would cover 590 to 596, so 593 must
// be black.
TEST(FocusPixels, TheHighlightFramesTheFocusedButtonInItsAuthoredLook) {
    test::TestRuntime rt(test::registerProbe);
    rt.load(test::canvasScene(widget(
        "menu", 0, 0, 1280, 720,
        R"({ "type": "FocusGroup", "highlightColor": [0, 1, 0, 1], "highlightPadding": 10,
             "highlightThickness": 6 })",
        widget("a", 100, 100, 200, 100,
               R"({ "type": "Image" }, { "type": "Button", "highlightedColor": [1, 0, 0, 1] })") +
            ", " +
            widget("b", 600, 100, 200, 100, R"({ "type": "Image" }, { "type": "Button" })"))));
    auto* render = rt->service<RenderService>();
    // Has to be on before the frame runs, so that there is a picture to save.
    render->setDrawHeadless(true);
    rt.frames(1);
    test::ArtFixture dir("focus-shot");
    const auto file = std::filesystem::path(dir.dir()) / "shot.png";
    ASSERT_TRUE(render->screenshot(file));
    test::Picture shot(file);
    // Picture rows count from the top and widget heights from the bottom.
    auto at = [&](int x, int y) { return shot.at(x, 720 - y); };
    EXPECT_TRUE(test::near(at(200, 150), {255, 0, 0, 255})) << "the focused button's tint";
    EXPECT_TRUE(test::near(at(700, 150), {255, 255, 255, 255})) << "the other in its own colour";
    EXPECT_TRUE(test::near(at(93, 150), {0, 255, 0, 255})) << "the frame's left side";
    EXPECT_TRUE(test::near(at(200, 207), {0, 255, 0, 255})) << "its top";
    EXPECT_TRUE(test::near(at(200, 103), {255, 0, 0, 255})) << "inside the padding: the button";
    EXPECT_TRUE(test::near(at(85, 150), {0, 0, 0, 255})) << "outside the frame";
    EXPECT_TRUE(test::near(at(593, 150), {0, 0, 0, 255})) << "no frame on the other";
}
