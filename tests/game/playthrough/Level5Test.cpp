// Level5 as it ships, placed from its map's object layers and played with
// content/scripts/level5.txt: the ferry, the bees stomped as they swoop, the ice bridge breaking
// away behind the runner, the lift and the summit; and the bridge's other road, a stop on it
// that drops the player into the hollow below, from where the way goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/level/CheckpointController.h"
#include "game/level/LevelManager.h"
#include "game/map/MapPoint.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/LevelRun.h"

using gemhop::CheckpointController;
using gemhop::LevelManager;
using gemhop::PlayerHealth;
namespace fs = std::filesystem;

namespace level5play {

std::string route() {
    return gemhop::test::readBuiltScript("level5.txt");
}

// The route's events before `until` seconds.
std::string routeUntil(double until) {
    return gemhop::test::scriptPart(route(), 0, until);
}

// Level5 with four lives and a script playing from its first frame, with or without the double
// jump.
struct Level5Run : gemhop::test::LevelRun {
    explicit Level5Run(const std::string& script, bool doubleJump = true)
        : LevelRun(gemhop::test::writeTestScript("level5", script), false) {
        rt.store().setInt("Lifes", 4);
        rt.store().setInt("DoubleJump", doubleJump ? 1 : 0);
        start("Level5");
    }
    int slabsLeft() {
        int n = 0;
        for (int i = 0; i < 6; ++i)
            if (rt.scene().findByPath("iceBridge/slab" + std::to_string(i))) ++n;
        return n;
    }
    // False as well once the player is gone, which a test then reports.
    bool grounded() {
        return gemhop::PlayerController::instance &&
               gemhop::PlayerController::instance->isGrounded();
    }
    bool onBridge() {
        const gh::Vec3 p = player().position();
        return p.x > 66.5f && p.x < 77.5f;
    }
};

// The route lights the three flags in turn, crosses the bridge on top of it while it breaks
// away behind, stomps both bees, takes no hit and beats the map's time target; the victory
// records the level and opens the fort on the map.
void finishesTheLevel(bool doubleJump) {
    Level5Run p(route(), doubleJump);
    p.step();
    ASSERT_EQ(gemhop::PlayerController::instance->enableDoubleJump, doubleJump);
    std::vector<std::string> lit;
    float lowestOnBridge = 1e9f;
    bool brokeBehind = false;
    const double won = p.runUntil(50, [&] {
        const gh::Vec3 spawn = CheckpointController::instance->spawnPoint;
        for (const char* cp : {"checkpoint1", "checkpoint2", "checkpoint3"})
            if (spawn == p.rt.object(cp).position() && (lit.empty() || lit.back() != cp))
                lit.push_back(cp);
        if (p.onBridge()) {
            lowestOnBridge = std::min(lowestOnBridge, p.player().position().y);
            brokeBehind = brokeBehind || p.slabsLeft() < 6;
        }
        return LevelManager::instance->levelWon();
    });
    ASSERT_GT(won, 0) << "reached the exit; the player is at x " << p.player().position().x;
    EXPECT_EQ(lit, (std::vector<std::string>{"checkpoint1", "checkpoint2", "checkpoint3"}));
    EXPECT_TRUE(brokeBehind) << "slabs went while the player was still on the bridge";
    EXPECT_GT(lowestOnBridge, 8.9f) << "and the player stayed on top";
    EXPECT_EQ(p.slabsLeft(), 0) << "the whole bridge is gone";
    for (const char* bee : {"bee1", "bee2"})
        EXPECT_FALSE(p.rt.object(bee).activeSelf()) << bee << " is stomped on the way";
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 4) << "no death on the way";
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth);
    const int gems = LevelManager::instance->gemsCollected;
    EXPECT_GE(gems, 28);

    ASSERT_GT(p.runUntil(won + 8, [&] { return p.rt.scene().name() == "WorldMap"; }), 0);
    EXPECT_EQ(p.rt.store().getInt("Level5_unlocked"), 1);
    EXPECT_EQ(p.rt.store().getInt("Level5_gems"), gems);
    p.runFor(0.1);
    const auto* level5 = p.rt.object("level5").getComponent<gemhop::MapPoint>();
    EXPECT_LE(p.rt.store().getFloat("Level5_time"), level5->targetTime) << "the time badge";
    EXPECT_LT(gems, level5->totalGems) << "the hollow's gems are left for another run";
    EXPECT_FALSE(p.rt.object("bossLevel").getComponent<gemhop::MapPoint>()->isLocked);
}

}  // namespace level5play

using level5play::Level5Run;

// A player arrives with the double jump from Level1's winged boot, or without it having left
// the boot behind; the route jumps only from the ground, so it plays the same either way.
TEST(Level5, TheScriptOutrunsTheBreakingBridgeAndFinishesTheLevel) {
    for (const bool doubleJump : {true, false}) {
        SCOPED_TRACE(doubleJump ? "with the double jump" : "without the double jump");
        level5play::finishesTheLevel(doubleJump);
    }
}

// A player who stops on the bridge goes down with its slab, unhurt, into the hollow under it
// (riding a slab as its child would take the player with it), and climbs out on the far side
// by its planks, so a broken bridge never strands anyone.
TEST(Level5, AStopOnTheBridgeDropsThePlayerIntoTheHollowThatLeadsOn) {
    Level5Run p(level5play::routeUntil(18.6) +
                "18.6  joystick 0\n"                                  // standing on the second slab
                "20.05 joystick 1\n20.05 jump\n20.4  joystick 0\n"    // onto the blob below
                "22.0  joystick 1\n22.0  jump\n22.3  joystick 0\n"    // the first plank
                "22.8  joystick 1\n22.8  jump\n23.4  joystick 0\n"    // the second
                "23.9  joystick 1\n23.9  jump\n24.55 joystick 0\n");  // the far ledge
    ASSERT_GT(p.runUntil(18.7, [&] { return p.onBridge(); }), 0);
    const double fell = p.runUntil(
        20, [&] { return !gemhop::PlayerController::instance || p.player().position().y < 8.5f; });
    ASSERT_GT(fell, 0) << "the slab under the player broke away";
    ASSERT_NE(gemhop::PlayerController::instance, nullptr) << "the player survives its slab";
    EXPECT_LT(p.slabsLeft(), 6);
    const double landed =
        p.runUntil(20, [&] { return p.grounded() && p.player().position().y < 3.1f; });
    ASSERT_GT(landed, 0) << "on the hollow's floor";
    EXPECT_TRUE(p.player().activeSelf());
    EXPECT_EQ(p.player().parent(), nullptr);
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 4);
    const double out = p.runUntil(26, [&] {
        return p.player().position().x > 80.5f && p.player().position().y > 8.9f && p.grounded();
    });
    EXPECT_GT(out, 0) << "the player is at " << p.player().position().x << ", "
                      << p.player().position().y;
    EXPECT_FALSE(p.rt.object("walker2").activeSelf()) << "stomped on the way";
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth);
    EXPECT_EQ(p.slabsLeft(), 0);
}

// A double jump from the ledge's far end carries the player high over the bridge's near end;
// coming down on it further along cracks it all the same, so the bridge never stays standing.
TEST(Level5, ADoubleJumpOverTheBridgesNearEndStillBreaksIt) {
    Level5Run p(level5play::routeUntil(17.9) +
                "17.95 joystick -1\n18.07 joystick 0\n"         // back along the ledge
                "18.3  joystick 1\n18.3  jump\n18.65 jump\n");  // up, and up again near its end
    float lowestOverEnd = 1e9f;
    const double landed = p.runUntil(20, [&] {
        const gh::Vec3 at = p.player().position();
        if (at.x > 65.6f && at.x < 67.4f) lowestOverEnd = std::min(lowestOverEnd, at.y);
        return p.onBridge() && p.grounded();
    });
    ASSERT_GT(landed, 0) << "the player is at " << p.player().position().x;
    EXPECT_GT(lowestOverEnd, 12.0f) << "three tiles over the bridge as it passes its end";
    EXPECT_GT(p.player().position().x, 70.0f);
    EXPECT_EQ(p.slabsLeft(), 6);
    EXPECT_GT(p.runUntil(landed + 3, [&] { return p.slabsLeft() == 0; }), 0)
        << "the bridge breaks away after the landing";
}
