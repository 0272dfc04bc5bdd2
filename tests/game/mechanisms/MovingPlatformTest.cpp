#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/mechanisms/MovingPlatform.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::MovingPlatform;

namespace {

std::string scene(const std::string& fields) {
    return R"({"objects": [
      {"id": "a", "position": [0, 0]}, {"id": "b", "position": [2, 0]}, {"id": "c", "position": [2, 2]},
      {"id": "platform", "position": [0, 0]},
      {"id": "mover", "components": [{"type": "MovingPlatform", "platform": "#platform", )" +
           fields + "}]}]}";
}

}  // namespace

TEST(MovingPlatform, LoopsItsWaypointsAtConstantSpeed) {
    gemhop::test::GameTestRuntime rt;
    rt.load(scene(R"("waypoints": ["#a", "#b", "#c"], "movSpeed": 2, "currentPoint": 1)"));
    auto* m = rt.object("mover").getComponent<MovingPlatform>();
    rt.frames(30, 1.0f / 60);  // 1 unit towards b
    EXPECT_NEAR(rt.object("platform").position().x, 1, 1e-4);
    rt.frames(30, 1.0f / 60);  // reaches b, heads for c
    EXPECT_EQ(m->currentPoint, 2);
    rt.frames(60, 1.0f / 60);  // reaches c, then loops back to a
    EXPECT_EQ(m->currentPoint, 0);
    m->Disable();
    Vec3 held = rt.object("platform").position();
    rt.frames(10);
    EXPECT_EQ(rt.object("platform").position(), held);
    m->Enable();
    rt.frames(90);  // c to a is 2.83 units: reached after 1.41 s
    EXPECT_EQ(m->currentPoint, 1) << "kept its target through the pause";
}

TEST(MovingPlatform, EdgeCases) {
    {  // one waypoint: moves there and stays, advancing the index to itself
        gemhop::test::GameTestRuntime rt;
        rt.load(scene(R"("waypoints": ["#c"], "movSpeed": 10)"));
        rt.frames(60);
        EXPECT_NEAR(rt.object("platform").position().y, 2, 1e-4);
        EXPECT_EQ(rt.object("mover").getComponent<MovingPlatform>()->currentPoint, 0);
    }
    {  // speed 0: never moves, never advances
        gemhop::test::GameTestRuntime rt;
        rt.load(scene(R"("waypoints": ["#b", "#c"], "movSpeed": 0)"));
        rt.frames(30);
        EXPECT_EQ(rt.object("platform").position(), Vec3(0, 0, 0));
        EXPECT_EQ(rt.object("mover").getComponent<MovingPlatform>()->currentPoint, 0);
    }
    // Data that would index outside the loop is refused at load.
    for (const char* bad :
         {R"("waypoints": [], "movSpeed": 1)", R"("waypoints": ["#a"], "currentPoint": 1)"}) {
        gemhop::test::GameTestRuntime rt;
        EXPECT_THROW(SceneLoader::loadSceneText(*rt, scene(bad), "Bad.json", "Bad"), DataError)
            << bad;
    }
}
