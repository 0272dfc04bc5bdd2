/*
 * Runs a scene at 60 frames a second against 50 physics steps, so that the shown position() and
 * the stepped bodyPosition() can differ. One test compares a falling body that interpolates with
 * one that does not; the other moves a body and a parent directly and checks that the physics side
 * follows.
 */
#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

constexpr float kFrame = 1.0f / 60;  // display frames; physics steps at 50 Hz

const char* kScene = R"({"objects": [
  {"id": "smooth", "position": [0, 10], "components": [
     {"type": "RigidBody", "interpolate": true}, {"type": "BoxCollider", "size": [1, 1]}]},
  {"id": "plain", "position": [5, 10], "components": [
     {"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 1]}]},
  {"id": "platform", "position": [20, 0], "children": [
     {"id": "rider", "position": [0, 1], "components": [
        {"type": "RigidBody", "interpolate": true, "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]}]}]})";

}  // namespace

TEST(Interpolation, AnInterpolatedBodyMovesEveryFrameAndTrailsTheLastStep) {
    test::TestRuntime rt;
    rt.load(kScene);
    auto* body = rt.object("smooth").getComponent<RigidBody>();
    int plainStill = 0;
    float lastSmooth = rt.object("smooth").position().y,
          lastPlain = rt.object("plain").position().y;
    rt.frames(2, kFrame);  // under way
    lastSmooth = rt.object("smooth").position().y;
    lastPlain = rt.object("plain").position().y;
    for (int i = 0; i < 30; ++i) {
        rt.frames(1, kFrame);
        const float smooth = rt.object("smooth").position().y,
                    plain = rt.object("plain").position().y;
        EXPECT_LT(smooth, lastSmooth) << "frame " << i;
        // The body falls, so its last step is the lowest point and the shown position lies level
        // with it or above.
        EXPECT_GE(smooth, body->bodyPosition().y) << "shown between the last two steps";
        // 30 frames are half a second, or 25 steps, so about 5 frames leave the plain body where
        // it was; the bound of 4 below allows for where the count starts.
        plainStill += plain == lastPlain;
        lastSmooth = smooth;
        lastPlain = plain;
    }
    EXPECT_GE(plainStill, 4) << "without interpolation, one frame in six has no step";
}

TEST(Interpolation, DirectMovesAndCarryingParentsShiftTheBody) {
    test::TestRuntime rt;
    rt.load(kScene);
    rt.frames(3, kFrame);
    // A respawn-like move in a frame that may have no step is kept, and the body follows.
    rt.object("smooth").setPosition({-30, 40, 0});
    rt.frames(1, kFrame);
    EXPECT_NEAR(rt.object("smooth").position().x, -30, 1e-4);
    EXPECT_NEAR(rt.object("smooth").position().y, 40, 0.1f);
    EXPECT_NEAR(rt.object("smooth").getComponent<RigidBody>()->bodyPosition().y, 40, 0.2f);
    // A parent moved directly carries the interpolated child with it, frame by frame.
    for (int i = 1; i <= 12; ++i) {
        rt.object("platform").translate({0.1f, 0, 0});
        rt.frames(1, kFrame);
        EXPECT_NEAR(rt.object("platform/rider").position().x, 20 + 0.1f * i, 1e-3) << i;
    }
    // 12 moves of 0.1 from x = 20 give 21.2; the stepped body must have arrived there too, not
    // just the shown object.
    EXPECT_NEAR(rt.object("platform/rider").getComponent<RigidBody>()->bodyPosition().x, 21.2f,
                1e-3);
}
