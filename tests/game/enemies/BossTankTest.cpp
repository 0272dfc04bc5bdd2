#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "game/GameTypes.h"
#include "game/enemies/BossBullet.h"
#include "game/enemies/BossTankController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/TestRuntime.h"

using namespace gh;
using gemhop::BossBullet;
using gemhop::bossStates;
using gemhop::BossTankController;

namespace {

constexpr float kStep = 1.0f / 50;  // one physics step a frame

struct DefeatTally : Component {
    int defeats = 0;
    void Defeated() { ++defeats; }
};

gh::GameHooks bossHooks() {
    gh::GameHooks hooks = gemhop::gameHooks();
    hooks.registerTypes = [](Registry& r) {
        gemhop::registerAll(r);
        r.component<DefeatTally>("DefeatTally").op("Defeated", &DefeatTally::Defeated);
    };
    return hooks;
}

// The tank's template in an arena from x -8 to 8 (its ends at -5 and 5, the tank at the right
// end), walled and floored; `more` adds objects.
struct Arena {
    test::TestRuntime rt{bossHooks(), GEMHOP_BUILT_CONTENT, 1, {}};
    explicit Arena(const std::string& more = "") {
        rt->log().setEcho(false);
        rt.load(R"({"objects": [
            {"id": "tally", "components": [{"type": "DefeatTally"}]},
            {"id": "floor", "layer": "Ground", "position": [0, -0.5],
             "components": [{"type": "BoxCollider", "size": [20, 1]}]},
            {"id": "leftWall", "layer": "Ground", "position": [-8.5, 3],
             "components": [{"type": "BoxCollider", "size": [1, 6]}]},
            {"id": "rightWall", "layer": "Ground", "position": [8.5, 3],
             "components": [{"type": "BoxCollider", "size": [1, 6]}]},
            {"template": "templates/enemies/bossTank.json", "position": [5, 0],
             "components": [{"type": "BossTankController",
               "OnDefeated": [{"target": "#tally", "call": "DefeatTally.Defeated"}]}],
             "children": [{"id": "leftPoint", "position": [-10, 0]},
                          {"id": "rightPoint", "position": [0, 0]}]})" +
                more + "]}");
        rt.frames(1, kStep);
    }
    BossTankController& tank() { return *rt.object("bossTank").getComponent<BossTankController>(); }
    SceneObject& body() { return rt.object("bossTank/body"); }
    SceneObject& hatch() { return rt.object("bossTank/body/hatch"); }
    std::vector<BossBullet*> shells() { return rt.scene().findAll<BossBullet>(); }
    int explosions() {
        int n = 0;
        for (auto& o : rt.scene().objects())
            if (o->id() == "bossExplosion") ++n;
        return n;
    }
    // Frames until the tank is in `state` (at most `limit` seconds); false if it never is.
    bool runUntil(bossStates state, float limit = 10) {
        for (int i = 0; i < limit / kStep; ++i) {
            if (tank().currentState == state) return true;
            rt.frames(1, kStep);
        }
        return tank().currentState == state;
    }
};

}  // namespace

TEST(BossTank, TheFifthHitDefeatsItAndOnlyTheFirstFourShortenTheInterval) {
    Arena a;
    auto& tank = a.tank();
    ASSERT_EQ(tank.health, 5);
    // Hits one after another, each while the last one's hurt time still runs: all count.
    const struct {
        int health;
        float interval;
        bool defeated;
    } after[] = {{4, 2.4f / 1.25f, false},
                 {3, 2.4f / (1.25f * 1.25f), false},
                 {2, 2.4f / std::pow(1.25f, 3.0f), false},
                 {1, 2.4f / std::pow(1.25f, 4.0f), false},
                 {0, 2.4f / std::pow(1.25f, 4.0f), true}};
    for (const auto& e : after) {
        tank.TakeHit();
        a.rt.frames(1, kStep);
        EXPECT_EQ(tank.health, e.health);
        EXPECT_NEAR(tank.timeBetweenShots, e.interval, 1e-5) << "health " << e.health;
        EXPECT_EQ(tank.defeated(), e.defeated) << "health " << e.health;
        EXPECT_EQ(tank.currentState, bossStates::hurt);
    }
    // The fatal hit plays its whole hurt time standing still; then everything in one frame.
    const float x = a.body().position().x;
    int frames = 0;
    while (tank.currentState == bossStates::hurt && frames < 100) {
        EXPECT_EQ(a.rt.object("tally").getComponent<DefeatTally>()->defeats, 0);
        EXPECT_TRUE(a.body().activeSelf());
        EXPECT_EQ(a.explosions(), 0);
        EXPECT_EQ(a.body().position().x, x);
        a.rt.frames(1, kStep);
        ++frames;
    }
    EXPECT_NEAR(frames * kStep, tank.hurtTime - kStep, kStep + 1e-4);
    EXPECT_EQ(tank.currentState, bossStates::ended);
    EXPECT_EQ(a.rt.object("tally").getComponent<DefeatTally>()->defeats, 1);
    EXPECT_FALSE(a.body().activeSelf());
    EXPECT_EQ(a.explosions(), 1);
    a.rt.frames(100, kStep);  // ended is final, and the explosion goes by itself
    EXPECT_EQ(a.rt.object("tally").getComponent<DefeatTally>()->defeats, 1);
    EXPECT_EQ(a.explosions(), 0);
}

TEST(BossTank, ShellsFlyTheWayTheTankFacesAndTheFirstComesOneIntervalAfterADrive) {
    Arena a;
    auto& tank = a.tank();
    tank.StartFight();
    a.rt.frames(1, kStep);
    ASSERT_TRUE(a.runUntil(bossStates::shooting));
    EXPECT_NEAR(a.rt.scene().clock().time, 1 + kStep, 2 * kStep);
    a.rt.frames(1, kStep);  // the first shooting frame fires at once
    ASSERT_EQ(a.shells().size(), 1u);
    struct Facing {
        float scaleX;
        float direction;  // the way its shells go
    };
    auto checkShell = [&](const Facing& f) {
        BossBullet* shell = a.shells().front();
        const Vec3 fire = a.rt.object("bossTank/body/firePoint").position();
        EXPECT_EQ(shell->object().localScale().x, f.scaleX);
        const float x0 = shell->object().position().x;
        EXPECT_NEAR(x0, fire.x, 0.2f);
        a.rt.frames(10, kStep);
        EXPECT_NEAR(shell->object().position().x - x0, f.direction * 7 * 10 * kStep, 1e-3);
        EXPECT_FLOAT_EQ(shell->object().position().y, fire.y);
    };
    checkShell({1, -1});  // from the right end, towards decreasing x

    // A hit: the tank drives to the left end, turns, and fires one full shortened interval later.
    tank.TakeHit();
    ASSERT_TRUE(a.runUntil(bossStates::moving));
    EXPECT_FALSE(tank.movingToTheRight());
    ASSERT_TRUE(a.runUntil(bossStates::shooting));
    EXPECT_LT(a.body().position().x, -5);
    EXPECT_EQ(a.body().localScale().x, -1);
    EXPECT_TRUE(a.hatch().activeSelf());
    EXPECT_TRUE(tank.movingToTheRight());
    const double stopped = a.rt.scene().clock().time;
    a.rt.frames(60, kStep);  // the first shell has met the wall by now
    ASSERT_TRUE(a.shells().empty());
    while (a.shells().empty() && a.rt.scene().clock().time - stopped < 5) a.rt.frames(1, kStep);
    EXPECT_NEAR(a.rt.scene().clock().time - stopped, 2.4f / 1.25f, 2 * kStep);
    checkShell({-1, 1});  // from the left end, towards increasing x
}

TEST(BossTank, OnlyAStompFromAboveHitsItOnceAndTheWeakSpotReturnsAtTheNextStop) {
    struct Case {
        const char* how;
        float x, y, vx, vy;  // where the player starts and how it moves
        bool hits;
    };
    const Case cases[] = {
        {"falling on the hatch", 5, 4.5f, 0, -6, true},
        {"walking into it along the roof", 6.2f, 1.55f, -3, 0, false},
    };
    for (const Case& c : cases) {
        Arena a(R"(, {"template": "templates/player/player.json", "position": [0, 0]})");
        auto& player = *gemhop::PlayerController::instance;
        player.stopInput = true;
        auto& body = *a.rt.object("player").getComponent<RigidBody>();
        a.rt.object("player").setPosition({c.x, c.y, 0});
        body.setVelocity({c.vx, c.vy});
        bool bounced = false;
        for (int i = 0; i < 40 && a.tank().health == 5; ++i) a.rt.frames(1, kStep);
        if (a.tank().health < 5) bounced = body.velocity().y == player._bounceVelocity;
        a.rt.frames(40, kStep);
        EXPECT_EQ(a.tank().health, c.hits ? 4 : 5) << c.how;
        EXPECT_EQ(bounced, c.hits) << c.how;
        EXPECT_EQ(a.hatch().activeSelf(), !c.hits) << c.how;
        if (c.hits) {
            EXPECT_EQ(a.tank().currentState, bossStates::moving) << c.how;
            ASSERT_TRUE(a.runUntil(bossStates::shooting)) << c.how;
            EXPECT_TRUE(a.hatch().activeSelf()) << c.how;
            EXPECT_EQ(a.tank().health, 4) << c.how;
        }
    }
}

TEST(BossTank, AShellEndsAtItsFirstContactAndOnlyThePlayerIsHurt) {
    Arena a(R"(, {"template": "templates/player/player.json", "position": [-2, 0]})");
    gemhop::PlayerController::instance->stopInput = true;
    auto& health = *gemhop::PlayerHealth::instance;
    a.tank().StartFight();
    ASSERT_TRUE(a.runUntil(bossStates::shooting));
    a.rt.frames(1, kStep);
    ASSERT_EQ(a.shells().size(), 1u);
    for (int i = 0; i < 100 && !a.shells().empty(); ++i) a.rt.frames(1, kStep);
    EXPECT_TRUE(a.shells().empty());
    EXPECT_EQ(health.currentHealth, health.maxHealth - 1);
    // With the player out of the way the next shell flies on to the wall and ends there.
    a.rt.object("player").setActive(false);
    a.rt.frames(static_cast<int>(2.4f / kStep), kStep);
    ASSERT_EQ(a.shells().size(), 1u);
    for (int i = 0; i < 150 && !a.shells().empty(); ++i) a.rt.frames(1, kStep);
    EXPECT_TRUE(a.shells().empty());
    EXPECT_EQ(health.currentHealth, health.maxHealth - 1);
}

TEST(BossTank, AFightStartedAgainForcesShootingWithoutTheWeakSpotAndATurnTakesUnitScale) {
    Arena a;
    auto& tank = a.tank();
    a.body().setLocalScale({2, 2, 1});  // authored at another scale
    tank.StartFight();
    ASSERT_TRUE(a.runUntil(bossStates::shooting));
    a.rt.frames(1, kStep);
    EXPECT_EQ(a.shells().front()->object().localScale().x, 2) << "a shell takes the tank's scale";
    // A stomp hides the weak spot; the fight started again mid-drive forces shooting a second
    // later, where the tank then stands, with the weak spot still hidden.
    a.hatch().setActive(false);
    tank.TakeHit();
    ASSERT_TRUE(a.runUntil(bossStates::moving));
    tank.StartFight();
    a.rt.frames(static_cast<int>(1 / kStep) - 2, kStep);
    EXPECT_EQ(tank.currentState, bossStates::moving);
    ASSERT_TRUE(a.runUntil(bossStates::shooting, 3 * kStep));
    EXPECT_GT(a.body().position().x, -5) << "stopped short of the left end";
    EXPECT_FALSE(a.hatch().activeSelf());
    // Hit again, it drives on to the left end and turns there to exactly (-1, 1, 1).
    tank.TakeHit();
    ASSERT_TRUE(a.runUntil(bossStates::moving));
    ASSERT_TRUE(a.runUntil(bossStates::shooting));
    EXPECT_EQ(a.body().localScale(), (Vec3{-1, 1, 1}));
    EXPECT_TRUE(a.hatch().activeSelf());
}
