/*
 * Tests a trigger area that eases the camera's orthographic size, by placing bodies inside or
 * outside it and counting frames of 0.02 seconds. Each test starts from a Zoom, whose constructor
 * loads the scene and runs one frame with both bodies clear of the area, so a later move() is seen
 * as an entry. The area spans x -2 to 2, and the bodies wait at 10 and -10.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;

namespace {

constexpr float kDt = 1.0f / 50;  // one physics step a frame

// Gravity is off for both bodies so that they stay at y 0 and cross the area's edge only when a
// test moves them.
std::string scene(bool revert) {
    return std::string(R"({"objects": [
      {"id": "cam", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"id": "zoom", "layer": "Trigger", "position": [0, 0], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [4, 4]},
         {"type": "CameraZoomArea", "zoomValue": 8, "revertAfterExit": )") +
           (revert ? "true" : "false") + R"(}]},
      {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0], "components": [
         {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]},
      {"id": "enemy", "tag": "Enemy", "layer": "Enemy", "position": [-10, 0], "components": [
         {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]}]})";
}

struct Zoom {
    gemhop::test::GameTestRuntime rt;
    explicit Zoom(bool revert = true) {
        rt.load(scene(revert));
        rt.frames(1, kDt);
    }
    float size() { return Camera::main(rt.scene())->orthographicSize; }
    void move(const char* who, float x) { rt.object(who).setPosition({x, 0, 0}); }
};

}  // namespace

TEST(CameraZoomArea, EasesToTheZoomInOneSecondAndBackOnExit) {
    Zoom z;
    z.move("player", 0);
    z.rt.frames(1, kDt);  // enter: the first routine frame writes the standard size
    EXPECT_FLOAT_EQ(z.size(), 5);
    z.rt.frames(25, kDt);  // half a second
    // Halfway through the second: 5 + (8 - 5) * 0.5 = 6.5.
    EXPECT_NEAR(z.size(), 6.5f, 0.01f);
    z.rt.frames(40, kDt);
    // The size changes by 3 units a second, so 3 * kDt = 0.06 is the change of one step.
    EXPECT_NEAR(z.size(), 8, 3 * kDt) << "stops within one step of the end, never past it";
    EXPECT_LT(z.size(), 8);
    z.move("player", 10);
    z.rt.frames(60, kDt);
    EXPECT_NEAR(z.size(), 5, 3 * kDt);
}

TEST(CameraZoomArea, AnyColliderEnteringRecordsTheStandardSize) {
    Zoom z;
    z.move("player", 0);
    z.rt.frames(60, kDt);  // zoomed to about 8
    z.move("enemy", 0.5f);
    z.rt.frames(1, kDt);  // the enemy's entry records the zoomed size as standard
    z.move("player", 10);
    z.rt.frames(60, kDt);
    EXPECT_GT(z.size(), 7.8f) << "the exit returns to the size seen when the enemy entered";
}

TEST(CameraZoomArea, WithoutRevertTheZoomStaysAndOverlappingRoutinesAllWrite) {
    {
        Zoom z(/*revert=*/false);
        z.move("player", 0);
        z.rt.frames(60, kDt);
        z.move("player", 10);
        z.rt.frames(60, kDt);
        EXPECT_GT(z.size(), 7.8f);
    }
    {
        Zoom z;
        z.move("player", 0);
        z.rt.frames(20, kDt);
        z.move("player", 10);  // leaves while the apply routine still runs
        // About 0.8 seconds after entry, both routines are still writing, so the size lies between
        // the two ends.
        z.rt.frames(20, kDt);
        const float during = z.size();
        EXPECT_GT(during, 5);
        EXPECT_LT(during, 8);
        // The apply routine ends about 1 second after entry and the revert about 1.4; this wait
        // reaches 2 seconds.
        z.rt.frames(60, kDt);  // both have ended; the revert ran last
        EXPECT_NEAR(z.size(), 5, 0.2f);
    }
}
