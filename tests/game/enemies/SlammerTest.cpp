// Slammers, the areas that drop them and moving spikes, on small fixture scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameTypes.h"
#include "game/enemies/MovingSpikes.h"
#include "game/enemies/Slammer.h"
#include "game/enemies/SlammerTrigger.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/CallLog.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::Slammer;

namespace slammers {

constexpr float kStep = 1.0f / 50;  // one physics step a frame

// Wraps a runtime that holds the given objects plus a tally object, whose CallLog collects the
// notes that scene events send it. The constructor runs one frame, so a test starts with t already
// at one kStep.
struct Rig {
    test::TestRuntime rt{gemhop::test::callLogHooks(), GEMHOP_BUILT_CONTENT, 1, {}};
    double t = 0;  // seconds run since the first frame
    explicit Rig(const std::string& objects) {
        rt->log().setEcho(false);
        // The objects are spliced in after the tally and its comma, so there must be at least one,
        // comma-separated and without enclosing brackets.
        rt.load(R"({"objects": [{"id": "tally", "components": [{"type": "CallLog"}]}, )" + objects +
                "]}");
        run(kStep);
    }
    // Rounds to the nearest whole frame, so 0.6 s runs 30 frames, and advances t by the frames
    // really run, not by the seconds asked for.
    void run(double seconds) {
        const int n = int(std::lround(seconds / kStep));
        rt.frames(n, kStep);
        t += n * double(kStep);
    }
    Vec3 at(const char* id) { return rt.object(id).position(); }
    std::vector<std::string>& seen() {
        return rt.object("tally").getComponent<gemhop::test::CallLog>()->seen;
    }
};

// A floor along y = 0 and a 2x2 slammer whose bottom hangs `height` above it at x = 3, z = 2.
std::string slammerScene(const std::string& fields, float height = 4) {
    // The collider is 2 high, so its centre sits at height + 1: the default 4 gives y = 5. The
    // floor's top is at -0.5 + 0.5 = 0, so the slammer comes to rest at y = 1. Extra Slammer
    // fields are passed without a leading comma, which is added here. The hurt area starts
    // inactive, so finding it active shows that the drop switched it on.
    return R"({"id": "floor", "layer": "Ground", "position": [0, -0.5], "components": [
        {"type": "BoxCollider", "size": [40, 1]}]},
      {"id": "slammer", "layer": "Ground", "position": [3, )" +
           std::to_string(height + 1) + R"(, 2], "components": [
        {"type": "RigidBody", "bodyType": "dynamic", "fixedRotation": true, "mass": 20},
        {"type": "BoxCollider", "size": [2, 2]},
        {"type": "Slammer", "damageArea": "#slammer/hurt")" +
           (fields.empty() ? "" : ", " + fields) + R"(}],
       "children": [{"id": "hurt", "layer": "Trigger", "active": false, "position": [0, -1],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.8, 0.3]}]}]})";
}

}  // namespace slammers

using slammers::Rig;

// Walks through one cycle on the default timings. Counted from the drop, the slammer is still
// armed at 2 + 1.5 = 3.5 s, rising at 4.1 s, not ready at 5.9 s and ready at 6.1 s. The rise must
// therefore begin between 3.5 and 4.1 s and end between 5.9 and 6.1 s.
TEST(Slammer, FallsArmedRestsRisesBackAndIsReadyOnlyOnceTheRiseEnds) {
    Rig r(slammers::slammerScene(R"("goUpAfterDrop": true, "gravityScale": 2)"));
    auto& slammer = *r.rt.object("slammer").getComponent<Slammer>();
    auto& body = *r.rt.object("slammer").getComponent<RigidBody>();
    SceneObject& hurt = r.rt.object("slammer/hurt");
    EXPECT_TRUE(slammer.ready());
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FLOAT_EQ(body.gravityScale(), 2);
    r.run(1);
    EXPECT_FLOAT_EQ(r.at("slammer").y, 5) << "held in place";

    slammer.Drop();
    slammer.Drop();  // the same frame: one fall
    EXPECT_EQ(slammer.runningRoutines(), 1u);
    EXPECT_FALSE(slammer.ready());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(hurt.activeSelf()) << "armed from the instant of the drop";
    r.run(2);
    EXPECT_NEAR(r.at("slammer").y, 1, 0.05) << "landed on the floor";
    // Something shoves it aside while it rests: it still rises to where it started.
    r.rt.object("slammer").setPosition({4.5f, 1, 2});
    r.run(1.5);
    EXPECT_TRUE(hurt.activeSelf()) << "still armed while it rests";
    slammer.Drop();
    EXPECT_EQ(slammer.runningRoutines(), 1u) << "a slammer that is down ignores Drop";

    r.run(0.6);  // 4.1 s after the drop: rising, unarmed
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(hurt.activeSelf());
    EXPECT_FALSE(slammer.ready());
    slammer.Drop();
    EXPECT_TRUE(body.isKinematic()) << "a rising slammer ignores Drop";
    // The routine begun by Drop is over before the rise is, so a count of 0 does not mean that the
    // slammer can drop again; ready() tells that.
    EXPECT_EQ(slammer.runningRoutines(), 0u);
    r.run(1.8);  // 5.9 s
    EXPECT_FALSE(slammer.ready());
    r.run(0.2);  // 6.1 s
    EXPECT_TRUE(slammer.ready());
    EXPECT_FLOAT_EQ(r.at("slammer").x, 3);
    EXPECT_FLOAT_EQ(r.at("slammer").y, 5);
    EXPECT_FLOAT_EQ(r.at("slammer").z, 2);

    slammer.Drop();  // a new cycle
    EXPECT_FALSE(slammer.ready());
    r.run(1);
    EXPECT_NEAR(r.at("slammer").y, 1, 0.05);
}

TEST(Slammer, WithoutGoUpAfterDropItDropsOnceAndStaysArmed) {
    Rig r(slammers::slammerScene(""));
    auto& slammer = *r.rt.object("slammer").getComponent<Slammer>();
    slammer.Drop();
    // Far beyond the 6 s or so that a full cycle takes, so a rise started by mistake would show in
    // the checks below.
    r.run(20);
    EXPECT_NEAR(r.at("slammer").y, 1, 0.05);
    EXPECT_TRUE(r.rt.object("slammer/hurt").activeSelf());
    EXPECT_FALSE(slammer.ready());
    EXPECT_EQ(r.rt.scene().system<TweenSystem>().count(r.rt.object("slammer")), 0u);
    slammer.Drop();
    EXPECT_EQ(slammer.runningRoutines(), 0u) << "every later Drop is ignored";
}

// The rise starts 0.3 s after the drop and lasts 1 s, so it ends at 1.3 s of game time. The first
// 0.8 s reach half a second into it, the paused 5 s add nothing, and 0.6 s more make 1.4 s, just
// past the end.
TEST(Slammer, ARiseCutIntoTheFallStopsItAndAPauseHoldsIt) {
    Rig r(slammers::slammerScene(R"("goUpAfterDrop": true, "timeWaitingToDrop": 0.3,
                                     "timeToGoUp": 1, "easeType": 21)"));
    auto& slammer = *r.rt.object("slammer").getComponent<Slammer>();
    slammer.Drop();
    r.run(0.8);  // rising from where the fall was cut off
    const float y = r.at("slammer").y;
    EXPECT_GT(y, 1.5f);
    r.rt->setTimeScale(0);
    r.run(5);
    EXPECT_FLOAT_EQ(r.at("slammer").y, y);
    EXPECT_FALSE(slammer.ready());
    r.rt->setTimeScale(1);
    r.run(0.6);
    EXPECT_TRUE(slammer.ready());
    // Two more seconds give a velocity left over from the interrupted fall time to show as a drift
    // away from y = 5.
    r.run(2);
    EXPECT_FLOAT_EQ(r.at("slammer").y, 5) << "the fall's speed does not carry it on";
}

// The enemy goes first and the log is checked before the player moves, so a note from the wrong
// body cannot hide among the player's. Both bodies wait outside the two areas, at x = 10 and -10,
// and their gravity scale of 0 keeps them where they are put.
TEST(SlammerTrigger, FiresItsListsForThePlayerOnly) {
    Rig r(R"({"id": "area", "layer": "Trigger", "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [2, 2]},
               {"type": "SlammerTrigger",
                "OnEnterArea": [{"target": "#tally", "call": "CallLog.Note", "args": ["in"]}],
                "OnExitArea": [{"target": "#tally", "call": "CallLog.Note", "args": ["out"]}]}]},
             {"id": "bare", "layer": "Trigger", "position": [0, 10], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [2, 2]},
               {"type": "SlammerTrigger"}]},
             {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0],
              "components": [{"type": "RigidBody", "gravityScale": 0},
                             {"type": "BoxCollider", "size": [1, 1]}]},
             {"id": "enemy", "tag": "Enemy", "layer": "Enemy", "position": [-10, 0],
              "components": [{"type": "RigidBody", "gravityScale": 0},
                             {"type": "BoxCollider", "size": [1, 1]}]})");
    auto visit = [&](const char* who, Vec3 inside) {
        const Vec3 away = r.at(who);
        r.rt.object(who).setPosition(inside);
        // Frames run at both ends of the visit so that the physics sees the body inside and then
        // outside; moving it in and out between two frames would show no overlap.
        r.run(2 * slammers::kStep);
        r.rt.object(who).setPosition(away);
        r.run(2 * slammers::kStep);
    };
    visit("enemy", {0, 0, 0});
    EXPECT_TRUE(r.seen().empty());
    visit("player", {0, 0, 0});
    visit("player", {0, 10, 0});  // an area without lists does nothing
    EXPECT_EQ(r.seen(), (std::vector<std::string>{"in", "out"}));
}

// A cycle is a hold, 1 s down, a hold and 1 s back. With a start of 1 and a hold of 0.5 the spikes
// rest until 1.5 s, are down from 2.5 to 3 s and are back at 4 s; the first three checks fall at
// about 1.45, 2.75 and 4 s. A hold of 0 leaves no rest at either end, so the samples fall close to
// the turning points.
TEST(MovingSpikes, SinkAlongTheirOwnVerticalAndBackEveryTwiceHoldPlusOneSeconds) {
    struct Case {
        Vec3 position;
        float turn;   // about the view axis
        // This is (0, -0.7) rotated by turn: 180 degrees give (0, 0.7) and 90 give (0.7, 0).
        // Sinking along the world's vertical would pass the first two cases and fail the last two.
        Vec2 down;    // where a full sink takes them, from where they stand
        float start;  // timeBeforeStart
        float hold;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, -0.7f}, 1, 0.5f},   // a cycle of 3 s
        {{5, 7.25f, 1}, 0, {0, -0.7f}, 0, 1},  // 4 s, from any height
        {{0, 3, 0}, 180, {0, 0.7f}, 0.5f, 0},  // hanging from a ceiling: up into it, 2 s
        {{0, 0, 0}, 90, {0.7f, 0}, 0, 0.5f},   // on a wall facing left: into the wall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("turn " + std::to_string(c.turn) + " hold " + std::to_string(c.hold));
        Rig r(R"({"id": "spikes", "position": [)" + std::to_string(c.position.x) + ", " +
              std::to_string(c.position.y) + ", " + std::to_string(c.position.z) +
              R"(], "rotation": [0, 0, )" + std::to_string(c.turn) +
              R"(], "components": [{"type": "MovingSpikes", "timeBeforeStart": )" +
              std::to_string(c.start) + R"(, "holdTime": )" + std::to_string(c.hold) + "}]}");
        auto offset = [&] {
            const Vec3 p = r.at("spikes");
            EXPECT_FLOAT_EQ(p.z, c.position.z);
            return Vec2{p.x - c.position.x, p.y - c.position.y};
        };
        auto expectAt = [&](Vec2 want, const char* when) {
            const Vec2 o = offset();
            EXPECT_NEAR(o.x, want.x, 1e-3) << when << " at " << r.t;
            EXPECT_NEAR(o.y, want.y, 1e-3) << when << " at " << r.t;
        };
        // The first frame has run; the wait counts from there.
        r.run(c.start + c.hold - 0.05);
        expectAt({0, 0}, "before the start and the first hold");
        r.run(1.05 + c.hold / 2);
        expectAt(c.down, "sunk, holding");
        r.run(c.hold / 2 + 1);
        expectAt({0, 0}, "back");
        const float cycle = 2 * (c.hold + 1);
        for (int i = 0; i < 3; ++i) {
            r.run(cycle / 2);
            expectAt(c.down, "sunk again");
            r.run(cycle / 2);
            expectAt({0, 0}, "back again");
        }
    }
}

TEST(Hazards, DataTheyCannotWorkWithIsRefusedAtLoad) {
    struct Case {
        const char* objects;
        const char* error;
    };
    // In the fourth case the damage area is the slammer itself; the area is switched off for the
    // rise, which would switch the slammer off with it. The last object also lacks a body and a
    // damageArea, yet its error has to name isUp.
    const Case cases[] = {
        {R"({"id": "a", "components": [{"type": "RigidBody"}, {"type": "Slammer"}]})",
         "damageArea: required reference is missing"},
        {R"({"id": "h"}, {"id": "a", "components": [{"type": "Slammer", "damageArea": "#h"}]})",
         "needs a RigidBody"},
        {R"({"id": "h"}, {"id": "a", "components": [{"type": "RigidBody"},
             {"type": "Slammer", "damageArea": "#h", "easeType": 40}]})",
         "easeType 40 is not a curve"},
        {R"({"id": "a", "components": [{"type": "RigidBody"},
             {"type": "Slammer", "damageArea": "#a"}]})",
         "damageArea must be another object"},
        {R"({"id": "a", "components": [{"type": "Slammer", "isUp": true}]})", "isUp"},
    };
    for (const Case& c : cases) {
        const std::string error = gemhop::test::objectsLoadError(c.objects);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.objects << ": " << error;
    }
}
