#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/FlyingEnemyController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::FlyingEnemyController;
using gemhop::PlayerController;
using gemhop::PlayerHealth;

// Tests and fixtures in a namespace of their own, so the folder's unity build keeps room for
// other files.
namespace patrol {

constexpr float kDt = 1.0f / 50;  // one physics step a frame

// The built content's enemy templates on a floor, with the player far away unless a test
// brings it near.
struct EnemyLevel {
    gemhop::test::GameTestRuntime rt;
    // The text is pasted after a comma into the list of objects, so it must hold at least one JSON
    // object, with commas between several.
    explicit EnemyLevel(const std::string& objects) {
        rt->log().setEcho(false);
        rt.load(R"({"objects": [
          {"id": "floor", "layer": "Ground", "position": [0, -0.5],
           "components": [{"type": "BoxCollider", "size": [200, 1]}]},
          {"template": "templates/audio/soundBank.json", "id": "bank"}, )" +
                objects + "]}");
    }
    Vec3 at(const char* id) { return rt.object(id).position(); }
    // Dereferences the lookup directly, so the object must carry a T.
    template <class T>
    T& get(const char* id) {
        return *rt.object(id).getComponent<T>();
    }
    std::vector<std::string> clipsPlayed() {
        std::vector<std::string> out;
        for (const PlayRecord& p : rt->service<AudioService>()->plays()) out.push_back(p.clip);
        return out;
    }
};

// The fields are pasted into the EnemyController, and left and right are the x of the two bounds.
// The walker stands at 0, so these are world positions too. The default of 50 each way is out of
// reach in the timing test: 30 s at speed 1 cover at most 30 units, so no turn disturbs the
// pauses.
std::string walker(const std::string& fields, float left = -50, float right = 50) {
    return R"({"template": "templates/enemies/walker.json", "id": "walker", "position": [0, 0],
               "components": [{"type": "EnemyController", )" +
           fields + R"(}],
               "children": [{"id": "left", "position": [)" +
           std::to_string(left) + R"(, 0]}, {"id": "right", "position": [)" +
           std::to_string(right) + ", 0]}]}";
}

// A stand-in for the player that only stands where a test puts it: the flyer reads nothing
// but the position of the player controller's object.
constexpr const char* kStillPlayer = R"({"id": "player", "tag": "Player", "layer": "Player",
    "position": [40, 0], "components": [{"type": "RigidBody", "bodyType": "kinematic"},
      {"type": "BoxCollider", "size": [0.7, 1.2], "offset": [0, 0.6]},
      {"type": "PlayerController", "stompBox": "#player", "_groundReferencePoint": "#player"}]})";

// Lengths of the runs of equal values, in order.
std::vector<std::pair<bool, int>> runs(const std::vector<bool>& v) {
    // For example, true, true, false gives {true, 2}, {false, 1}. A new run starts at 0 because
    // the line after the check counts its first element.
    std::vector<std::pair<bool, int>> out;
    for (bool b : v) {
        if (out.empty() || out.back().first != b) out.push_back({b, 0});
        ++out.back().second;
    }
    return out;
}

TEST(EnemyController, WalksAndPausesForTheirTimesTheFirstWalkExactlyMoveTime) {
    struct Case {
        float moveTime, waitTime;
    };
    // A pure walk, a pure wait and a mix of both, so a time of 0 is tried on each side.
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{0.6f, 0.4f}}) {
        EnemyLevel l(walker(R"("movSpeed": {"constant": 1}, "moveTime": {"constant": )" +
                            std::to_string(c.moveTime) + R"(}, "waitTime": {"constant": )" +
                            std::to_string(c.waitTime) + "}"));
        std::vector<bool> moving;
        // 1500 frames are 30 s, enough for many walks and pauses in each case.
        for (int i = 0; i < 50 * 30; ++i) {
            l.rt.frames(1, kDt);
            moving.push_back(l.get<Animator>("walker").GetBool("isMoving"));
        }
        const auto r = runs(moving);
        ASSERT_GT(r.size(), 6u) << c.moveTime;
        ASSERT_TRUE(r[0].first);
        // A timer of t runs while it is not below 0: t / dt frames and the one at 0.
        const auto frames = [](float t) { return static_cast<int>(t / kDt + 1e-3f) + 1; };
        // A time of 1 gives 50 + 1 = 51 frames, 0.6 gives 31 and 0 gives 1. The small addend keeps
        // a quotient just below a whole number from being cut down by the cast. The first walk is
        // held to the plain moveTime, give or take a frame.
        EXPECT_NEAR(r[0].second, frames(c.moveTime), 1) << c.moveTime;
        for (size_t i = 1; i + 1 < r.size(); ++i) {  // the last run may be cut short
            // Later runs may vary around their nominal time, so they are checked against a band
            // from 0.7 to 1.4 of it. For a walk of 0.6 that is 0.42 to 0.84 s, which with a frame
            // of slack on each side means 21 to 44 frames.
            const float nominal = r[i].first ? c.moveTime : c.waitTime;
            if (nominal == 0) {
                EXPECT_EQ(r[i].second, 1) << "a time of 0 lasts exactly one frame; run " << i;
            } else {
                EXPECT_GE(r[i].second, frames(0.7f * nominal) - 1) << i;
                EXPECT_LE(r[i].second, frames(1.4f * nominal) + 1) << i;
            }
        }
    }
}

TEST(EnemyController, PatrolsBetweenBoundsFixedInTheWorldFacingTheWayItWalks) {
    // A moveTime of 100 outlasts the ten seconds of the test, so the walker does not pause and
    // each change of velocity is a turn.
    EnemyLevel l(walker(R"("movSpeed": {"constant": 3}, "moveTime": {"constant": 100},
                           "waitTime": {"constant": 0})",
                        -1.5f, 2));
    // The bounds are children of the walker in its template; once it starts they stay put.
    EXPECT_EQ(l.rt.object("walker/right").position().x, 2);
    float lo = 0, hi = 0;
    int turns = 0;
    float lastVx = 0;
    for (int i = 0; i < 50 * 10; ++i) {
        l.rt.frames(1, kDt);
        const float vx = l.get<RigidBody>("walker").velocity().x;
        // The speed is compared exactly on each frame: a turn flips the sign at once, without
        // slowing down or a frame at rest.
        ASSERT_EQ(std::abs(vx), 3.0f) << i;
        EXPECT_EQ(l.get<SpriteRenderer>("walker").flipX, vx > 0) << "the art faces left; " << i;
        // lastVx is 0 only before the first frame, so setting off is not counted as a turn.
        if (lastVx != 0 && vx != lastVx) ++turns;
        lastVx = vx;
        lo = std::min(lo, l.at("walker").x);
        hi = std::max(hi, l.at("walker").x);
    }
    // Ten seconds at speed 3 cover 30 units and the bounds are 3.5 apart, which leaves room for
    // about eight turns; 6 allows for the overshoot at each end.
    EXPECT_GE(turns, 6);
    // It turns on the frame after it passed a bound, so one step of 3 * dt more at most.
    EXPECT_NEAR(lo, -1.5f, 2 * 3 * kDt);
    EXPECT_NEAR(hi, 2, 2 * 3 * kDt);
    EXPECT_NEAR(l.at("walker").y, 0, 0.05f) << "on its feet on the floor";
}

TEST(EnemyController, CroaksAtAVariedPitchWhenThePlayerComesNear) {
    // At speed 0 the walker stays put, so the distance changes only when the test moves the player
    // from 40 to 3.
    EnemyLevel l(walker(R"("movSpeed": {"constant": 0})") + ", " + kStillPlayer);
    l.rt.frames(2, kDt);
    EXPECT_EQ(std::count(l.clipsPlayed().begin(), l.clipsPlayed().end(), "audio/ribbit.wav"), 0);
    l.rt.object("player").setPosition({3, 0, 0});
    l.rt.frames(2, kDt);
    const auto& plays = l.rt->service<AudioService>()->plays();
    // Must stop the test when nothing was played, because back() on an empty list is undefined.
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back().clip, "audio/ribbit.wav");
    EXPECT_GE(plays.back().pitch, 0.9f);
    EXPECT_LE(plays.back().pitch, 1.1f);
}

TEST(FlyingEnemyController, DivesAtWhereThePlayerStoodRestsThenDivesAgain) {
    EnemyLevel l(std::string(kStillPlayer) + R"(,
        {"template": "templates/enemies/flyer.json", "id": "bee", "position": [0, 4],
         "components": [{"type": "FlyingEnemyController", "distanceToAttackPlayer": {"constant": 6},
           "movSpeedChasing": {"constant": 5}, "waitAfterAttack": {"constant": 0.5}}],
         "children": [{"id": "a", "position": [-30, 0]}, {"id": "b", "position": [30, 0]}]})");
    // The player is still at x 40, far outside the range of 6, so this frame is spent on the
    // route.
    l.rt.frames(1, kDt);
    EXPECT_LT(l.at("bee").x, 0) << "patrolling towards a while the player is far";
    // From the bee near (0, 4) to (2, 1) is about 3.6 units, inside the range of 6. The next frame
    // fixes the target, and only then is the player moved away, so reaching (2, 1) proves that the
    // dive does not follow.
    l.rt.object("player").setPosition({2, 1, 0});
    const Vec3 target{2, 1, 0};
    // Straight at the target, not following the player, which moves away meanwhile.
    l.rt.frames(1, kDt);
    l.rt.object("player").setPosition({-2, 1, 0});
    // Starts at 1 because the frame that fixed the target is already part of the dive. The cap of
    // 200 ends the loop if the bee never arrives.
    int frames = 1;
    while (Vec3::distance(l.at("bee"), target) > 0.1f && frames < 200) {
        l.rt.frames(1, kDt);
        ++frames;
    }
    ASSERT_LT(frames, 200);
    // About 3.67 units at 5 * 0.02 = 0.1 a frame make about 37 frames. The dive counts as finished
    // within 0.1 of the target, one frame's step, hence the slack of 2.
    const float distance = Vec3::distance({-3 * 2 * kDt, 4, 0}, target);  // from 1 patrol step
    EXPECT_NEAR(frames, distance / (5 * kDt), 2);
    const Vec3 restAt = l.at("bee");
    int still = 0;
    // Exact equality works as the test for rest because a resting bee is not moved at all. The
    // count includes the frame in which it sets off again; 0.5 s are 25 frames.
    while (l.at("bee") == restAt && still < 200) {
        l.rt.frames(1, kDt);
        ++still;
    }
    EXPECT_NEAR(still, 0.5f / kDt, 1) << "hangs still for waitAfterAttack";
    // The player now stands at x -2, left of the resting place near x 2 and at the height of the
    // old target, so the bee must go left without climbing.
    EXPECT_LT(l.at("bee").x, restAt.x) << "then dives at the player's new place";
    EXPECT_LT(l.at("bee").y, restAt.y + 1e-4f);
}

TEST(FlyingEnemyController, APlayerLeavingTheRangeSendsItBackToItsRouteFacingItsWaypoint) {
    // The only waypoint is a child at (4, 0) from the bee at (0, 4), so its place in the world is
    // (4, 4).
    EnemyLevel l(std::string(kStillPlayer) + R"(,
        {"template": "templates/enemies/flyer.json", "id": "bee", "position": [0, 4],
         "components": [{"type": "FlyingEnemyController", "distanceToAttackPlayer": {"constant": 3},
                         "waypoints": ["#bee/only"]}],
         "children": [{"id": "only", "position": [4, 0]}]})");
    l.rt.frames(1, kDt);
    EXPECT_TRUE(l.get<SpriteRenderer>("bee").flipX) << "heading right, its art faces left";
    l.rt.frames(200, kDt);
    EXPECT_EQ(l.at("bee"), Vec3(4, 4, 0)) << "one waypoint: it hovers there";
    // With a single waypoint the index stays at 0 after arrival and does not run past the end of
    // the list.
    EXPECT_EQ(l.get<FlyingEnemyController>("bee").currentPoint, 0);

    // 2.5 below the hovering bee, just inside its range of 3.
    l.rt.object("player").setPosition({4, 1.5f, 0});
    l.rt.frames(10, kDt);
    EXPECT_LT(l.at("bee").y, 4) << "diving";
    l.rt.object("player").setPosition({40, 0, 0});
    l.rt.frames(1, kDt);
    // A zero vector stands for having no target, and one frame out of range is enough to clear it.
    EXPECT_EQ(l.get<FlyingEnemyController>("bee").attackTarget, Vec3()) << "the dive is dropped";
    // Two seconds bring it back to exactly its waypoint, so the broken dive has not shifted the
    // route.
    l.rt.frames(100, kDt);
    EXPECT_EQ(l.at("bee"), Vec3(4, 4, 0));
}

TEST(Enemies, StompedFromAboveTheyLeavePlayAndFromTheSideTheyHurt) {
    struct Case {
        const char* enemy;
        Vec3 enemyAt;
    };
    // Both enemies are held in place: the walker by speed 0, the flyer also by an attack distance
    // of 0 that keeps it from diving. The player can then be placed relative to a known spot.
    const Case cases[] = {
        {R"({"template": "templates/enemies/walker.json", "id": "foe", "position": [3, 0],
             "components": [{"type": "EnemyController", "movSpeed": {"constant": 0}}]})",
         {3, 0, 0}},
        {R"({"template": "templates/enemies/flyer.json", "id": "foe", "position": [3, 1.2],
             "components": [{"type": "FlyingEnemyController", "movSpeed": {"constant": 0},
                             "distanceToAttackPlayer": {"constant": 0}}]})",
         {3, 1.2f, 0}},
    };
    for (const Case& c : cases) {
        // A chanceToDrop of 1 makes the gem certain, so the test can count it.
        EnemyLevel l(std::string(c.enemy) + R"(,
            {"template": "templates/player/player.json", "position": [0, 0],
             "children": [{"id": "stompBox", "components": [
               {"type": "StompBox", "chanceToDrop": 1}]}]})");
        auto& player = *PlayerController::instance;
        auto& body = *player.object().getComponent<RigidBody>();
        player.stopInput = true;
        l.rt.frames(10, kDt);
        const int full = PlayerHealth::instance->currentHealth;

        // Into its side: a hit, and the enemy stays.
        player.object().setPosition(c.enemyAt + Vec3(-0.9f, c.enemyAt.y > 0 ? -0.6f : 0, 0));
        // Starts 0.9 to the left of the enemy and moves right into it; against the flyer the
        // player is also set 0.6 lower, to meet its side.
        body.setVelocity({4, 0});
        l.rt.frames(10, kDt);
        // Exactly one point is lost over the ten frames, since the invincibility after the first
        // hit covers the rest of the contact.
        EXPECT_EQ(PlayerHealth::instance->currentHealth, full - 1) << c.enemy;
        EXPECT_TRUE(l.rt.object("foe").activeSelf());

        // Onto its top once the invincibility is over.
        l.rt.frames(60, kDt);
        // Forgets what was played so far, so the count below covers the stomp alone.
        l.rt->service<AudioService>()->clearPlays();
        player.object().setPosition(c.enemyAt + Vec3(0, 2, 0));
        body.setVelocity({0, -6});
        // Stops on the very frame the enemy leaves play, so the bounce velocity can be compared
        // exactly before gravity in later frames changes it.
        for (int i = 0; i < 50 && l.rt.object("foe").activeSelf(); ++i) l.rt.frames(1, kDt);
        EXPECT_FALSE(l.rt.object("foe").activeSelf()) << c.enemy;
        EXPECT_EQ(PlayerHealth::instance->currentHealth, full - 1) << "a stomp does not hurt";
        EXPECT_EQ(body.velocity().y, player._bounceVelocity);
        const auto clips = l.clipsPlayed();
        EXPECT_EQ(std::count(clips.begin(), clips.end(), "audio/sfx_3_stomp.wav"), 1);
        int gems = 0, puffs = 0;
        for (SceneObject* o : l.rt.scene().rootObjects()) {
            // Spawned objects are found among the roots by the start of their id; each match adds
            // 1.
            gems += o->id().starts_with("gem");
            puffs += o->id().starts_with("enemyDeath");
        }
        EXPECT_EQ(gems, 1);
        EXPECT_EQ(puffs, 1);
    }
}

TEST(Enemies, DataTheyCannotWorkWithIsRefusedAtLoad) {
    // A walker with all its references, and these components beside its own.
    auto walker = [](const std::string& siblings) {
        // The siblings are pasted before the controller, so each one must end with a comma. All
        // references are valid here, which leaves the missing component as the only reason to
        // refuse the object.
        return R"({"id": "w", "components": [{"type": "SpriteRenderer"}, )" + siblings +
               R"({"type": "EnemyController", "leftPoint": "#w/l", "rightPoint": "#w/r",
                   "_sr": "#w"}], "children": [{"id": "l"}, {"id": "r"}]})";
    };
    struct Case {
        std::string object;
        const char* message;
    };
    // The walker cases add one component at a time, RigidBody and then Animator, and each expects
    // the error to name the next one that is absent. The first case lacks the references
    // themselves, and the flyer has no waypoints.
    const Case cases[] = {
        {R"({"id": "w", "components": [{"type": "EnemyController"}]})",
         "component EnemyController, field leftPoint"},
        {walker(""), "component EnemyController: needs a RigidBody on its own object"},
        {walker(R"({"type": "RigidBody"}, )"),
         "component EnemyController: needs an Animator on its own object"},
        {walker(R"({"type": "RigidBody"}, {"type": "Animator"}, )"),
         "component EnemyController: needs an AudioSource on its own object"},
        {R"({"id": "f", "components": [{"type": "SpriteRenderer"},
                                     {"type": "FlyingEnemyController", "spriteRenderer": "#f"}]})",
         "component FlyingEnemyController: waypoints: needs at least one"},
    };
    for (const Case& c : cases) {
        const std::string error = gemhop::test::objectsLoadError(c.object);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.object << ": " << error;
    }
}

}  // namespace patrol
