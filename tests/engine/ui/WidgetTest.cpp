/*
 * Loads small canvas scenes and checks the widget layer: where the layout puts rectangles, which
 * object a touch reaches, when buttons fire, and what ends up in the pixels. Touches are queued
 * through Pointers and take effect when a frame runs, so the tests queue input, run frames, then
 * read probe events, hit counts or a widget's state. A good part is about results kept from one
 * frame to the next, such as a finger's holder, a finished layout and a text's texture. The pixel
 * test builds its own runtime on a directory of generated art.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/ArtFixture.h"
#include "tests/engine/ui/UiFixture.h"

using namespace gh;
using test::Probe;
using test::widget;

namespace {

struct Widgets : ::testing::Test {
    // Must be declared before ptr, which refers to this runtime's input service.
    test::TestRuntime rt{test::registerProbe};
    test::Pointers ptr{*rt->service<Input>()};
    Probe& probe(const std::string& path) { return *rt.object(path).getComponent<Probe>(); }
    // This is what the last layout found, so a frame has to run after a load or a change before it
    // is read.
    const WidgetState& state(const std::string& path) {
        return rt.object(path).getComponent<Widget>()->state();
    }
};

// An image is what a touch hits, so it goes together with kProbe on widgets that should record
// touches.
const std::string kImage = R"({ "type": "Image" })";
const std::string kProbe = R"({ "type": "Probe" })";

}  // namespace

TEST_F(Widgets, AnchorsStretchAndPinToTheCanvasOnAWidePhone) {
    // Set before the first frame, so the first layout already uses this size.
    rt->service<RenderService>()->setHeadlessSize(2000, 1000);  // 2:1
    rt.load(test::canvasScene(R"(
        { "id": "full", "components": [ { "type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [1, 1], "size": [-20, -20] }, { "type": "Image" } ] },
        { "id": "topRight", "components": [ { "type": "RectTransform", "anchorMin": [1, 1],
            "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10], "size": [100, 50] },
            { "type": "Image" } ], "children": [
            { "id": "inner", "components": [ { "type": "RectTransform", "anchorMin": [0, 0],
                "anchorMax": [0.5, 1], "pivot": [0, 0], "size": [0, 0] }, { "type": "Image" } ] } ] },
        { "id": "safe", "components": [ { "type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "size": [10, 10], "safeArea": true },
            { "type": "Image" } ] })",
                              R"("safeAreaMargin": [44, 0])"));
    rt.frames(1);
    const Canvas& canvas = *rt.object("ui").getComponent<Canvas>();
    // The smaller ratio (1000/720) keeps the reference height; the width grows to 1440.
    EXPECT_FLOAT_EQ(canvas.scale(), 1000.0f / 720.0f);
    EXPECT_NEAR(canvas.rect().w, 1440, 0.01);
    EXPECT_NEAR(canvas.rect().h, 720, 0.01);
    struct Case {
        const char* path;
        Rect expected;
    };
    // The canvas is 1440 by 720. "full" spans it and its size of -20 is added to that span, which
    // leaves 1420 by 700 with 10 on each side. "topRight" has its own top right corner at (1430,
    // 710), and taking off 100 by 50 gives (1330, 660). "inner" covers the left half of its
    // parent. "safe" is pinned to the left edge, which the margin moves in by 44.
    const Case cases[] = {
        {"ui/full", {10, 10, 1420, 700}},
        {"ui/topRight", {1330, 660, 100, 50}},
        {"ui/topRight/inner", {1330, 660, 50, 50}},
        {"ui/safe", {44, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        Rect r = state(c.path).rect;
        EXPECT_NEAR(r.x, c.expected.x, 0.01) << c.path;
        EXPECT_NEAR(r.y, c.expected.y, 0.01) << c.path;
        EXPECT_NEAR(r.w, c.expected.w, 0.01) << c.path;
        EXPECT_NEAR(r.h, c.expected.h, 0.01) << c.path;
    }
}

TEST_F(Widgets, TapsGoToTheTopmostTargetThroughPanelGroups) {
    struct Case {
        const char* what;
        std::string outerGroup, innerGroup;
        const char* receiver;  // null: nobody
        float alpha;
    };
    // The receiver is the one object that may record the tap. An interactable flag of false keeps
    // the tap from front without passing it on to back, while blocksRaycasts lets it through. In
    // the second row the label's alpha is 0.5 * 0 = 0, and the tap still lands.
    const Case cases[] = {
        {"groups that allow everything", "", "", "ui/panel/front", 1},
        {"alpha does not stop hits", R"("alpha": 0.5)", R"("alpha": 0)", "ui/panel/front", 0},
        {"no raycasts: the tap falls through", R"("blocksRaycasts": false)", "", "ui/back", 1},
        {"an outer group decides for inner ones", R"("blocksRaycasts": false)",
         R"("blocksRaycasts": true)", "ui/back", 1},
        {"not interactable: swallowed", R"("interactable": false)", "", nullptr, 1},
        {"not interactable further in: swallowed", "", R"("interactable": false)", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string outer =
            R"({ "type": "PanelGroup")" + (c.outerGroup.empty() ? "" : ", " + c.outerGroup) + " }";
        // This group sits on the same object as front's image and probe, so it also applies to
        // front itself.
        const std::string inner =
            R"({ "type": "PanelGroup")" + (c.innerGroup.empty() ? "" : ", " + c.innerGroup) + " }";
        rt.load(test::canvasScene(
            widget("back", 0, 0, 1280, 720, kImage + ", " + kProbe) + ", " +
            widget("panel", 100, 100, 400, 400, outer,
                   widget("front", 50, 50, 200, 200, kImage + ", " + inner + ", " + kProbe,
                          widget("label", 0, 0, 100, 100,
                                 R"({ "type": "Text", "text": "Go", "raycastTarget": true })")))));
        // The label has no probe, so front receives the press through its child.
        ptr.down(0, 160, 160);  // on the label, inside front, inside panel, over back
        rt.frames(1);
        ptr.up(0, 160, 160);
        rt.frames(1);
        // Both probes are checked in each case, so a tap that reached two widgets would fail.
        for (const char* path : {"ui/back", "ui/panel/front"}) {
            const bool expected = c.receiver && std::string(c.receiver) == path;
            const std::vector<std::string> events =
                expected ? std::vector<std::string>{"down 0", "up 0"} : std::vector<std::string>{};
            EXPECT_EQ(probe(path).events, events) << path;
        }
        EXPECT_FLOAT_EQ(state("ui/panel/front/label").alpha, c.alpha) << "alpha multiplies down";
    }
}

TEST_F(Widgets, HitPaddingWidensTheTargetButTheTopmostStillWins) {
    rt.load(test::canvasScene(widget("jump", 1000, 100, 100, 100, kImage + ", " + kProbe) + ", " +
                              widget("near", 1160, 100, 100, 100, kImage + ", " + kProbe)));
    // With 40 added on each side, jump takes touches from 960 to 1140 across and near from 1120 to
    // 1300, so they overlap from 1120 to 1140.
    rt.object("ui/jump").getComponent<RectTransform>()->hitPadding = 40;
    rt.object("ui/near").getComponent<RectTransform>()->hitPadding = 40;
    ptr.down(1, 970, 90);    // outside jump's picture, inside its padding
    ptr.down(2, 1130, 150);  // in both paddings: near is drawn later, so on top
    rt.frames(1);
    EXPECT_EQ(probe("ui/jump").events, std::vector<std::string>{"down 1"});
    EXPECT_EQ(probe("ui/near").events, std::vector<std::string>{"down 2"});
}

TEST_F(Widgets, ButtonsFireOnDownAndOnClickInsideAndNotWhenDisabled) {
    rt.load(test::canvasScene(widget("counter", 0, 0, 0, 0, kProbe) + ", " +
                              widget("button", 100, 100, 200, 100, kImage + R"(, { "type": "Button",
            "OnPointerDown": [ { "target": "#ui/counter", "call": "Probe.Hit" } ],
            "OnClick": [ { "target": "#ui/counter", "call": "Probe.Hit" },
                         { "target": "#ui/counter", "call": "Probe.Hit" } ] })")));
    Probe& counter = probe("ui/counter");
    Button& button = *rt.object("ui/button").getComponent<Button>();
    struct Step {
        const char* what;
        float upX;
        bool interactable;
        int hitsAfterDown, hitsAfterUp;
    };
    // The counter runs on through the steps. A press adds 1 and a click adds 2, so the first step
    // goes from 0 to 1 to 3. The second adds just the press, as 600 is outside the button's 100 to
    // 300, and the third adds nothing.
    const Step steps[] = {
        {"click inside", 150, true, 1, 3},
        {"lifted outside: no click", 600, true, 4, 4},
        {"disabled: nothing", 150, false, 4, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        button.interactable = s.interactable;
        ptr.down(0, 150, 150);
        rt.frames(1);
        EXPECT_EQ(counter.hits, s.hitsAfterDown);
        EXPECT_EQ(button.isPressed(), s.interactable);
        EXPECT_EQ(button.tint(), s.interactable ? button.pressedColor : button.disabledColor);
        // The move and the lift arrive in the same frame, and the place of the lift decides
        // whether it is a click.
        ptr.move(0, s.upX, 150);
        ptr.up(0, s.upX, 150);
        rt.frames(1);
        EXPECT_EQ(counter.hits, s.hitsAfterUp);
        EXPECT_FALSE(button.isPressed());
    }
    button.interactable = true;
    // The button's own flag is true again, so the group must be what disables it. A group on the
    // button's own object counts as well as one on a parent.
    rt.object("ui/button").addComponent<PanelGroup>().interactable = false;
    rt.frames(1);
    EXPECT_FALSE(button.isInteractable()) << "a group above disables it";
    EXPECT_EQ(button.tint(), button.disabledColor);
}

TEST_F(Widgets, TwoFingersEachKeepTheirWidgetUntilTheyLift) {
    rt.load(test::canvasScene(widget("left", 0, 0, 300, 300, kImage + ", " + kProbe) + ", " +
                              widget("right", 900, 0, 300, 300, kImage + ", " + kProbe)));
    ptr.down(0, 100, 100);
    ptr.down(1, 1000, 100);
    rt.frames(1);
    UISystem& ui = rt.scene().system<UISystem>();
    // The holder is the object that took the finger's press, and it stays so until the lift.
    EXPECT_EQ(ui.holder(0), &rt.object("ui/left"));
    EXPECT_EQ(ui.holder(1), &rt.object("ui/right"));
    ptr.move(0, 1000, 150);  // finger 0 slides over the other widget: still the left one's
    ptr.up(1, 1000, 100);
    rt.frames(1);
    // Finger 0 lifts over the right widget, yet the left one must get its "up".
    ptr.up(0, 1000, 150);
    rt.frames(1);
    EXPECT_EQ(probe("ui/left").events, (std::vector<std::string>{"down 0", "up 0"}));
    EXPECT_EQ(probe("ui/right").events, (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_EQ(ui.holder(0), nullptr);
}

TEST_F(Widgets, APanelOpenedByOneFingerTakesTheNextFingerOfTheSameFrame) {
    rt.load(test::canvasScene(
        widget("open", 0, 0, 200, 200, kImage + R"(, { "type": "Button",
            "OnPointerDown": [ { "target": "#ui/panel", "call": "SceneObject.SetActive", "args": [true] } ] })") +
        ", " + widget("under", 600, 0, 200, 200, kImage + ", " + kProbe) + ", " +
        R"({ "id": "panel", "active": false, "components": [ { "type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] }, { "type": "Image" },
            { "type": "Probe" } ] })"));
    // Finger 0 has to be handled first: its press runs the action that opens the panel, and finger
    // 1 is then matched against the changed tree. The point (700, 100) is on both "under" and the
    // panel, which covers the canvas and is drawn later.
    ptr.down(0, 100, 100);
    ptr.down(1, 700, 100);
    rt.frames(1);
    EXPECT_TRUE(rt.object("ui/panel").activeSelf());
    EXPECT_EQ(probe("ui/panel").events, std::vector<std::string>{"down 1"});
    EXPECT_TRUE(probe("ui/under").events.empty());
}

TEST_F(Widgets, APointerOutlivesTheWidgetItHolds) {
    rt.load(test::canvasScene(
        widget("stick", 0, 0, 300, 300, kImage + R"(, { "type": "FixedJoystick" })")));
    ptr.down(0, 100, 100);
    rt.frames(1);
    // The whole canvas goes while finger 0 still holds the stick, so the move and lift below have
    // no widget left to go to.
    rt.scene().destroy(rt.object("ui"));
    rt.frames(1);
    ptr.move(0, 200, 200);
    ptr.up(0, 200, 200);
    rt.frames(1);
    EXPECT_EQ(rt.scene().system<UISystem>().holder(0), nullptr);
}

// The layout keeps what it found on each object between frames; a widget added later, or an
// object taking another's place in the tree, is seen all the same.
TEST_F(Widgets, WidgetsAddedOrMovedUpAfterALayoutTakeTaps) {
    rt.load(test::canvasScene(widget("a", 0, 0, 100, 100, kImage + ", " + kProbe) + ", " +
                              widget("b", 200, 0, 100, 100, "")));
    auto tap = [&](float x, float y) {
        ptr.down(0, x, y);
        rt.frames(1);
        ptr.up(0, x, y);
        rt.frames(1);
    };
    // At this point b has neither image nor probe, so the tap finds nothing there, and the layout
    // has already been over b without them.
    tap(250, 50);
    rt.object("ui/b").addComponent<Image>();
    rt.object("ui/b").addComponent<Probe>();
    tap(250, 50);
    EXPECT_EQ(probe("ui/b").events, (std::vector<std::string>{"down 0", "up 0"}));
    // With a gone, b becomes the canvas' first child, so anything remembered by place in the tree
    // would now belong to the wrong object.
    rt.scene().destroy(rt.object("ui/a"));
    rt.frames(1);
    tap(250, 50);
    // Two taps since the probe was added, with a down and an up for each.
    EXPECT_EQ(probe("ui/b").events.size(), 4u);
    EXPECT_TRUE(state("ui/b").laidOut);
}

// A laid-out widget is walked again only when something it depends on changed: each of these,
// made after the first layouts, shows in the next frame's rectangles and hits.
TEST_F(Widgets, ChangesAfterTheFirstLayoutReachTheWidget) {
    auto& render = *rt->service<RenderService>();
    // Set anew after each load. The changes below are stored before a scene exists, so they reach
    // it and the other objects when they run, not when the table is built.
    SceneObject* boxObject = nullptr;
    auto box = [&] { return boxObject->getComponent<RectTransform>(); };
    auto panel = [&] { return rt.object("ui/panel").getComponent<PanelGroup>(); };
    auto canvas = [&] { return rt.object("ui").getComponent<Canvas>(); };
    // A row stops at the last value that differs from the defaults, and the values before it must
    // be filled in: "1, 10" is scale 1 and hit padding 10.
    struct Case {
        const char* what;
        std::function<void()> change;
        Rect rect;  // the box, in canvas units
        float scale = 1, hitPadding = 0, alpha = 1;
        bool blocks = true, laidOut = true, hit = true;
    };
    // The box starts at (100, 100) with size 100 by 100, its pivot and anchors at the bottom left.
    // Rectangles are in canvas units, so the rows with scale 2 keep the same numbers.
    const Case cases[] = {
        {"an action list's call writes the position",
         [&] { rt->service<Input>()->requestWidgetPress("mover"); },
         {300, 100, 100, 100}},
        {"anchored position", [&] { box()->anchoredPosition.y = 50; }, {100, 50, 100, 100}},
        {"size",
         [&] {
             box()->size = {40, 60};
         },
         {100, 100, 40, 60}},
        {"pivot",
         [&] {
             // The position now places the top right corner, so a box of 100 by 100 at (100, 100)
             // starts at (0, 0).
             box()->pivot = {1, 1};
         },
         {0, 0, 100, 100}},
        {"anchors",
         [&] {
             // The anchor moves to the canvas' middle at (640, 360), and the position of (100,
             // 100) is added to it.
             box()->anchorMin = box()->anchorMax = {0.5f, 0.5f};
         },
         {740, 460, 100, 100}},
        {"hit padding", [&] { box()->hitPadding = 10; }, {100, 100, 100, 100}, 1, 10},
        {"the canvas' safe area",
         [&] {
             canvas()->safeAreaMargin = {50, 20};
         },
         {150, 120, 100, 100}},
        {"leaving the safe area",
         [&] {
             canvas()->safeAreaMargin = {50, 20};
             // Lets the margin take effect first, so that clearing the flag has a shifted box to
             // move back.
             rt.frames(1);
             box()->safeArea = false;
         },
         {100, 100, 100, 100}},
        {"the canvas' reference resolution",
         [&] {
             // Halving the reference on an unchanged screen doubles the scale: 1280 / 640 = 2.
             canvas()->referenceResolution = {640, 360};
         },
         {100, 100, 100, 100},
         2},
        {"the screen size", [&] { render.setHeadlessSize(2560, 1440); }, {100, 100, 100, 100}, 2},
        {"a group's alpha", [&] { panel()->alpha = 0.5f; }, {100, 100, 100, 100}, 1, 0, 0.5f},
        {"a group letting hits through",
         [&] { panel()->blocksRaycasts = false; },
         {100, 100, 100, 100},
         1,
         0,
         1,
         false,
         true,
         false},
        {"a group added",
         [&] { boxObject->addComponent<PanelGroup>().alpha = 0; },
         {100, 100, 100, 100},
         1,
         0,
         0},
        {"no raycast target",
         [&] { boxObject->getComponent<Image>()->raycastTarget = false; },
         {100, 100, 100, 100},
         1,
         0,
         1,
         true,
         true,
         false},
        {"the picture switched off",
         [&] { boxObject->getComponent<Image>()->setEnabled(false); },
         {100, 100, 100, 100},
         1,
         0,
         1,
         true,
         true,
         false},
        {"moved under another widget",
         [&] { boxObject->setParent(&rt.object("ui/mover"), false); },
         {1100, 700, 100, 100}},
        {"a parent deactivated",
         [&] { rt.object("ui/panel").setActive(false); },
         {100, 100, 100, 100},
         1,
         0,
         1,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One case enlarges the surface, so the size is put back before each scene loads.
        render.setHeadlessSize(1280, 720);
        rt.load(test::canvasScene(
            R"({ "id": "panel", "components": [ { "type": "RectTransform", "anchorMin": [0, 0],
                "anchorMax": [1, 1], "size": [0, 0] }, { "type": "PanelGroup" } ], "children": [ )"
            R"({ "id": "box", "components": [ { "type": "RectTransform", "anchorMin": [0, 0],
                "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100],
                "size": [100, 100], "safeArea": true }, { "type": "Image" }, { "type": "Probe" } ] }
                ] }, )" +
            widget("mover", 1000, 600, 100, 100, kImage + R"(, { "type": "Button",
                "OnClick": [ { "target": "#ui/panel/box", "call": "Probe.Slide", "args": [300] } ] })")));
        boxObject = &rt.object("ui/panel/box");
        // The layout has to be finished before the change, or the case would just test a first
        // layout.
        rt.frames(2);
        c.change();
        // Two frames, because the scripted press on mover goes down in the first and clicks in the
        // second.
        rt.frames(2);
        const WidgetState& s = boxObject->getComponent<Widget>()->state();
        // A widget that is not laid out has no rectangle to check, so the expected one stands in
        // and the four comparisons pass. The hit rectangle's width is still compared, so it must
        // have kept its 100.
        const Rect r = c.laidOut ? s.rect : c.rect;
        EXPECT_EQ(s.laidOut, c.laidOut);
        EXPECT_NEAR(r.x, c.rect.x, 0.01);
        EXPECT_NEAR(r.y, c.rect.y, 0.01);
        EXPECT_NEAR(r.w, c.rect.w, 0.01);
        EXPECT_NEAR(r.h, c.rect.h, 0.01);
        // Padding is added on both sides, so 10 makes the hit rectangle 20 wider.
        EXPECT_NEAR(s.hitRect.w - r.w, 2 * c.hitPadding, 0.01);
        EXPECT_FLOAT_EQ(canvas()->scale(), c.scale);
        EXPECT_FLOAT_EQ(s.alpha, c.alpha);
        EXPECT_EQ(s.blocksRaycasts, c.blocks);
        // pointerTarget() is asked in pixels, so the middle is converted first: at scale 2, x =
        // 150 becomes 300. For the box moved under mover the middle is (1150, 750), above the
        // canvas' top at 720, and it still counts as a hit.
        const Vec2 middle = canvas()->toPixels({c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2});
        UISystem& ui = rt.scene().system<UISystem>();
        // Compared as a yes or no, since a miss may find another object or none.
        EXPECT_EQ(ui.pointerTarget(middle) == boxObject, c.hit);
    }
    render.setHeadlessSize(1280, 720);
}

TEST_F(Widgets, ScriptedPressesReachWidgetsByPathOrId) {
    rt.load(
        test::canvasScene(widget("counter", 0, 0, 0, 0, kProbe) + ", " +
                          widget("menu", 0, 0, 1280, 720, "",
                                 widget("ok", 100, 100, 100, 100, kImage + R"(, { "type": "Button",
                   "OnClick": [ { "target": "#ui/counter", "call": "Probe.Hit" } ] })"))));
    Input& input = *rt->service<Input>();
    // A bare id is enough here. The request acts like a short tap: pressed after one frame,
    // clicked after the second.
    input.requestWidgetPress("ok");
    rt.frames(1);
    EXPECT_TRUE(rt.object("ui/menu/ok").getComponent<Button>()->isPressed());
    rt.frames(1);
    EXPECT_EQ(probe("ui/counter").hits, 1);
    input.requestWidgetPress("#ui/menu/ok");
    rt.frames(2);
    EXPECT_EQ(probe("ui/counter").hits, 2);
    // An unknown name is reported in the log and does not throw.
    input.requestWidgetPress("missing");
    rt.frames(2);
    EXPECT_TRUE(rt->log().contains("no widget \"missing\""));
}

TEST_F(Widgets, FullscreenKeysToggleTheWindowMode) {
    rt.load(test::canvasScene(""));
    auto* render = rt->service<RenderService>();
    rt->service<Input>()->injectKeyDown("F11");
    rt.frames(1);
    EXPECT_TRUE(render->fullscreen());
    rt.frames(1);
    EXPECT_TRUE(render->fullscreen()) << "one press, one toggle";
    // A direct call switches at once, without waiting for a frame.
    render->toggleFullscreen();
    EXPECT_FALSE(render->fullscreen());
}

TEST(WidgetPixels, ScreenshotShowsImagesFadedPanelsTintsAndText) {
    // Declared before the runtime, so the art directory is still there when the runtime is torn
    // down.
    test::ArtFixture art("ui-shot");
    art.png("art/ui.png", 16, 16, [](int, int) { return test::Rgba{0, 0, 255, 255}; });
    art.file("art/ui.sheet.json",
             R"({ "image": "ui.png", "sprites": { "blue": { "rect": [0, 0, 16, 16] } } })");
    // The scene uses no types of the tests' own, so nothing extra is registered. Paths such as
    // "art/ui.png" are found under the directory given here.
    test::TestRuntime rt({}, art.dir());
    rt.load(test::canvasScene(
        widget("red", 0, 0, 200, 200, R"({ "type": "Image", "color": [1, 0, 0, 1] })") + ", " +
        widget("faded", 300, 0, 200, 200, R"({ "type": "PanelGroup", "alpha": 0.5 })",
               widget("inFaded", 0, 0, 200, 200, R"({ "type": "Image", "color": [1, 0, 0, 1] })")) +
        ", " +
        widget("sprite", 600, 0, 200, 200,
               R"({ "type": "Image", "sprite": "art/ui.sheet.json#blue" })") +
        ", " +
        widget("disabled", 900, 0, 200, 200,
               R"({ "type": "Image" }, { "type": "Button", "interactable": false,
                    "disabledColor": [0, 1, 0, 1] })") +
        ", " +
        widget("raw", 1120, 0, 150, 150, R"({ "type": "RawImage", "texture": "art/ui.png" })") +
        ", " +
        widget(
            "left", 0, 250, 600, 100,
            R"({ "type": "Text", "text": "Go", "horizontalAlign": "left", "color": [1, 1, 0, 1] })") +
        ", " +
        widget(
            "right", 680, 250, 600, 100,
            R"({ "type": "Text", "text": "Go", "horizontalAlign": "right", "verticalAlign": "top",
                    "color": [1, 1, 0, 1] })") +
        ", " +
        widget("label", 0, 400, 600, 200,
               R"({ "type": "Text", "text": "Gemhop", "fontSize": 120, "font": "DejaVuSans-Bold",
                    "color": [1, 1, 0, 1] })")));
    auto* render = rt->service<RenderService>();
    // Has to be on before the frame that the screenshot shows.
    render->setDrawHeadless(true);
    rt.frames(1);
    // This is in the directory's root, so it does not overwrite the texture art/ui.png.
    const auto file = std::filesystem::path(art.dir()) / "ui.png";
    ASSERT_TRUE(render->screenshot(file));
    test::Picture shot(file);
    auto at = [&](float x, float y) {
        // Picture rows count from the top, widget heights from the bottom.
        return shot.at(static_cast<int>(x), static_cast<int>(720 - y));
    };
    EXPECT_TRUE(test::near(at(100, 100), {255, 0, 0, 255})) << "an image in its colour";
    // Red at half alpha over black: 255 * 0.5 is about 128.
    EXPECT_TRUE(test::near(at(400, 100), {128, 0, 0, 255})) << "a panel faded to half";
    EXPECT_TRUE(test::near(at(700, 100), {0, 0, 255, 255})) << "a sprite";
    EXPECT_TRUE(test::near(at(1000, 100), {0, 255, 0, 255})) << "a disabled button's tint";
    EXPECT_TRUE(test::near(at(1200, 75), {0, 0, 255, 255})) << "a raw image";
    // The red square ends at 200 and the faded one starts at 300.
    EXPECT_TRUE(test::near(at(250, 100), {0, 0, 0, 255})) << "nothing between";
    // Counts the samples close to full yellow, taking a point at every second unit both ways: an
    // area of 100 by 100 has 50 * 50 = 2500. Blended glyph edges do not count, so the checks ask
    // for a modest minimum instead of an exact number.
    auto yellowIn = [&](float x0, float x1, float y0, float y1) {
        int n = 0;
        for (float x = x0; x < x1; x += 2)
            for (float y = y0; y < y1; y += 2) n += test::near(at(x, y), {255, 255, 0, 255});
        return n;
    };
    EXPECT_GT(yellowIn(0, 100, 250, 350), 20) << "left-aligned text at the left";
    EXPECT_EQ(yellowIn(300, 600, 250, 350), 0);
    // The right text's box is 680 to 1280 by 250 to 350, so the word belongs in its upper right
    // part, and the two checks after this find the left half and the lower strip empty.
    EXPECT_GT(yellowIn(1180, 1280, 300, 350), 20) << "right- and top-aligned text at the top right";
    EXPECT_EQ(yellowIn(680, 980, 250, 350), 0);
    EXPECT_EQ(yellowIn(1180, 1280, 250, 290), 0);
    int yellow = 0;
    for (int x = 0; x < 600; x += 2)
        for (int y = 400; y < 600; y += 2) yellow += test::near(at(x, y), {255, 255, 0, 255});
    EXPECT_GT(yellow, 500) << "the label is drawn";

    Text& label = *rt.object("ui/label").getComponent<Text>();
    // The counter shows when the text's texture is made again, so the two changes below are
    // measured against it.
    const int renders = label.renderCount();
    label.color = {1, 0, 1, 1};
    rt.frames(3);
    EXPECT_EQ(label.renderCount(), renders) << "a colour change reuses the texture";
    label.setText("Gems: 3");
    // Two frames but one more render, so the new texture is kept after it is made.
    rt.frames(2);
    EXPECT_EQ(label.renderCount(), renders + 1);

    // Caught by hand because the message matters as well as the type: it must give the field, the
    // path and the reason. A load that succeeds has to be reported as a failure explicitly.
    try {
        rt.load(test::canvasScene(
            widget("raw", 0, 0, 10, 10, R"({ "type": "RawImage", "texture": "art/none.png" })")));
        ADD_FAILURE() << "a missing texture loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("field texture: art/none.png: file not found"),
                  std::string::npos)
            << e.what();
    }
}
