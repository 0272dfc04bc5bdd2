/*
 * Checks the follow step and the parallax layers by loading a small scene, moving the player by
 * hand, running frames and reading positions back. The first test tries height bands, normal and
 * reversed, with a fresh runtime for each case. The second carries one runtime through following,
 * freezing, panning while frozen and following again, so each stage starts from the positions the
 * previous one left.
 */
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/camera/CameraController.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::CameraController;

namespace {

const char* kScene = R"({"objects": [
  {"id": "player", "position": [0, 0, 0]},
  {"id": "far", "position": [0, 0, 10]}, {"id": "middle", "position": [0, 0, 5]},
  {"id": "camera", "position": [0, 1, -10], "components": [{"type": "CameraController",
     "target": "#player", "farBackground": "#far", "middleBackground": "#middle",
     "minHeight": MIN, "maxHeight": MAX}]}]})";

std::string scene(float minH, float maxH) {
    // The search is case-sensitive, so it skips the minHeight and maxHeight keys and finds the
    // placeholders.
    std::string s = kScene;
    s.replace(s.find("MIN"), 3, std::to_string(minH));
    s.replace(s.find("MAX"), 3, std::to_string(maxH));
    return s;
}

}  // namespace

TEST(CameraController, FollowsXAndClampsHeightToTheBand) {
    struct Case {
        float minH, maxH, targetY, cameraY;
    };
    const Case cases[] = {
        {0, 5, -3, 0}, {0, 5, 9, 5}, {0, 5, 2.5f, 2.5f}, {5, 0, -1, 5},
        {5, 0, 3, 5},  {5, 0, 7, 0},  // reversed band: below min gives min, the rest max
    };
    for (const Case& c : cases) {
        gemhop::test::GameTestRuntime rt;
        rt.load(scene(c.minH, c.maxH));
        rt.object("player").setPosition({4, c.targetY, 0});
        rt.frames(1);
        Vec3 cam = rt.object("camera").position();
        EXPECT_FLOAT_EQ(cam.x, 4);
        EXPECT_FLOAT_EQ(cam.y, c.cameraY) << c.minH << ".." << c.maxH << " at " << c.targetY;
        EXPECT_FLOAT_EQ(cam.z, -10);
        EXPECT_EQ(CameraController::instance, rt.object("camera").getComponent<CameraController>());
    }
}

TEST(CameraController, BackgroundsScrollWithParallaxAndStandStillWhileFrozen) {
    gemhop::test::GameTestRuntime rt;
    rt.load(scene(-100, 100));
    rt.frames(1);
    rt.object("player").setPosition({10, 0, 0});
    rt.frames(1);
    EXPECT_FLOAT_EQ(rt.object("far").position().x, 10);
    // The middle layer covers 0.52 of the camera's travel: 10 * 0.52 = 5.2.
    EXPECT_FLOAT_EQ(rt.object("middle").position().x, 5.2f);
    EXPECT_FLOAT_EQ(rt.object("far").position().z, 10);

    auto* cam = rt.object("camera").getComponent<CameraController>();
    cam->stopFollow = true;
    rt.object("player").setPosition({20, 0, 0});
    rt.frames(3);
    EXPECT_FLOAT_EQ(rt.object("camera").position().x, 10);
    EXPECT_FLOAT_EQ(rt.object("far").position().x, 10);
    // A pan while frozen, then the first follow step jumps the layers by everything at once.
    cam->MoveToPositionSmoothly({0, 3, 99}, 1, 0);
    rt.frames(90);
    EXPECT_NEAR(rt.object("camera").position().x, 0, 1e-3);
    EXPECT_NEAR(rt.object("camera").position().y, 3, 1e-3);
    EXPECT_FLOAT_EQ(rt.object("camera").position().z, -10);  // z is not part of the pan
    cam->stopFollow = false;
    rt.frames(1);
    // The step is measured from x 10, where following stopped, not from x 0, where the pan left
    // the camera: far goes from 10 to 20, and middle from 5.2 to 10.4. Measuring from the panned
    // position would put far at 30.
    EXPECT_FLOAT_EQ(rt.object("far").position().x, 20);
    EXPECT_NEAR(rt.object("middle").position().x, 0.52f * 20, 1e-4);
}
