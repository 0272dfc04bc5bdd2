/*
 * Checks how the on-screen stick turns a finger, the movement axes or a scripted value into
 * Horizontal() and Vertical(), and where its handle goes. load() must come first: it builds the
 * scene, finds the stick and runs a frame. hold() then places finger 0 in units of the base radius
 * and runs another, so the stick can be read straight after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/FixedJoystick.h"
#include "tests/engine/ui/UiFixture.h"

using namespace gh;
using test::widget;

namespace {

// A stick whose base is centred at (200, 200) with a radius of 100 canvas units, and a
// jump-like target on the other side of the screen.
struct Joystick : ::testing::Test {
    test::TestRuntime rt{test::registerProbe};
    Input& input = *rt->service<Input>();
    test::Pointers ptr{input};
    // Null until load(), which looks it up afresh for each scene.
    FixedJoystick* stick = nullptr;

    void load(const std::string& fields = "") {
        rt.load(test::canvasScene(
            widget(
                "stick", 100, 100, 200, 200,
                R"({ "type": "Image" }, { "type": "FixedJoystick")" +
                    (fields.empty() ? "" : ", " + fields) + " }",
                R"({ "id": "handle", "components": [ { "type": "RectTransform", "size": [80, 80] },
                        { "type": "Image", "raycastTarget": false } ] })") +
            ", " +
            widget("jump", 1000, 100, 150, 150, R"({ "type": "Image" }, { "type": "Probe" })")));
        stick = rt.object("ui/stick").getComponent<FixedJoystick>();
        rt.frames(1);
    }
    // Holds finger 0 at an offset from the stick's centre, in base radii.
    void hold(float dx, float dy) {
        // The first call presses and later ones drag the same touch; hold(0.5, 0) is the point
        // (250, 200). After a new load() the stick is not held, so the finger goes down again.
        if (!stick->isHeld())
            ptr.down(0, 200 + dx * 100, 200 + dy * 100);
        else
            ptr.move(0, 200 + dx * 100, 200 + dy * 100);
        rt.frames(1);
    }
    Vec2 handle() {
        return rt.object("ui/stick/handle").getComponent<RectTransform>()->anchoredPosition;
    }
};

// Angles turn from right towards up: dir(30, 0.8) is about (0.69, 0.4).
Vec2 dir(float degreesFromRight, float length) {
    return {std::cos(degreesFromRight * kDegToRad) * length,
            std::sin(degreesFromRight * kDegToRad) * length};
}

}  // namespace

TEST_F(Joystick, DragsMoveTheHandleWithinTheBaseAndReleaseReadsZero) {
    load();
    hold(0.5f, 0);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(stick->Vertical(), 0, 1e-4);
    EXPECT_NEAR(handle().x, 50, 0.01);
    hold(4, 0);  // far off the base: still this finger's, clamped to the rim
    EXPECT_NEAR(stick->Horizontal(), 1, 1e-4);
    EXPECT_NEAR(handle().x, 100, 0.01);
    // The length is limited, not each axis: (-3, -3) shrinks to length 1, about -0.71 on both.
    hold(-3, -3);
    EXPECT_NEAR(stick->Horizontal(), -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(stick->Vertical(), -std::sqrt(0.5f), 1e-4);
    ptr.up(0, 0, 0);
    rt.frames(1);
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Horizontal(), 0);
    EXPECT_EQ(stick->Vertical(), 0);
    EXPECT_NEAR(handle().x, 0, 0.01);
}

TEST_F(Joystick, DeadZoneAndSnappingShapeTheValues) {
    struct Case {
        const char* what;
        std::string fields;
        Vec2 offset;
        Vec2 expected;
    };
    // Past a dead zone of 0.2, a push of 0.5 reads 0.5, not the 0.375 that rescaling would give.
    // Snapping drops a small share: at 190 degrees y is about -0.14 and becomes 0, while at 30
    // degrees both axes are large enough to become 1. The dead zone looks at the unsnapped push,
    // so 0.4 under a zone of 0.5 stays 0.
    const Case cases[] = {
        {"inside the dead zone", R"("deadZone": 0.2)", {0.15f, 0}, {0, 0}},
        {"past the dead zone: not rescaled", R"("deadZone": 0.2)", {0.5f, 0}, {0.5f, 0}},
        {"snapped diagonal", R"("snapX": true, "snapY": true)", dir(30, 0.8f), {1, 1}},
        {"snapped near horizontal", R"("snapX": true, "snapY": true)", dir(190, 0.8f), {-1, 0}},
        {"snapped near vertical", R"("snapX": true, "snapY": true)", dir(-80, 0.8f), {0, -1}},
        {"only x snapped", R"("snapX": true)", dir(30, 0.8f), {1, 0.4f}},
        {"snapped but in the dead zone", R"("snapX": true, "deadZone": 0.5)", {0.4f, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.fields);
        hold(c.offset.x, c.offset.y);
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4);
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4);
    }
}

TEST_F(Joystick, KeysDriveItWhileNoFingerHoldsIt) {
    load(R"("deadZone": 0.2, "snapY": true)");
    input.setAxis("Horizontal", -1);
    // The push (-1, 0.1) is about 1.005 long, so drawing it within the rim puts the handle at -100
    // / 1.005, about -99.5.
    input.setAxis("Vertical", 0.1f);
    rt.frames(1);
    EXPECT_EQ(stick->Horizontal(), -1);
    EXPECT_EQ(stick->Vertical(), 0) << "snapped: -1 along x is no vertical push";
    EXPECT_NEAR(handle().x, -99.5, 0.01) << "the handle shows the keys, within the rim";
    hold(0.5f, 0);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4) << "a finger wins over the keys";
    // The axes are still set, so they take over again once the finger lifts.
    ptr.up(0, 250, 200);
    rt.frames(1);
    EXPECT_EQ(stick->Horizontal(), -1);
    input.setAxis("Horizontal", 0.1f);
    input.setAxis("Vertical", 0);
    rt.frames(1);
    EXPECT_EQ(stick->Horizontal(), 0) << "a controller inside the dead zone";
    // The horizontal axis is still 0.1, so the scripted value has to win over it.
    input.setScriptedJoystick(0.7f);
    rt.frames(1);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.7f) << "the input script's value";
    EXPECT_NEAR(handle().x, 70, 0.01) << "the handle shows where the script holds it";
}

TEST_F(Joystick, RunAndJumpWithTwoFingersAtOnce) {
    load();
    ptr.down(0, 280, 200);   // thumb on the stick
    ptr.down(1, 1075, 175);  // other thumb on the jump target, same frame
    rt.frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.8f, 1e-4);
    auto& jump = *rt.object("ui/jump").getComponent<test::Probe>();
    EXPECT_EQ(jump.events, std::vector<std::string>{"down 1"});
    // The finger is now 875 right of the stick's centre and 25 below it. Cut to length 1 that is
    // just under 1 along x, hence the wider tolerance below.
    ptr.move(0, 1075, 175);  // the running thumb slides over the jump target
    // The lift and the new press arrive in one frame, and both must reach the target in order.
    ptr.up(1, 1075, 175);
    ptr.down(1, 1075, 175);  // and the other taps again
    rt.frames(1);
    EXPECT_NEAR(stick->Horizontal(), 1, 1e-3);
    EXPECT_EQ(jump.events, (std::vector<std::string>{"down 1", "up 1", "down 1"}));
}
