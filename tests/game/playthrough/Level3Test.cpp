// The quarry as it ships: its script plays it to the exit through the slammers, the stomp
// button's stone and the lever's gate; and its hazards hurt whoever they catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioService.h"
#include "engine/core/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/core/LevelRecords.h"
#include "game/enemies/Slammer.h"
#include "game/level/LevelManager.h"
#include "game/map/MapPoint.h"
#include "game/mechanisms/StompButton.h"
#include "game/mechanisms/Switch.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/LevelRun.h"

using namespace gh;
using gemhop::LevelManager;
using gemhop::PlayerHealth;
using gemhop::Slammer;

namespace quarry {

// Level3 after a new game, with an input script from its first frame when one is given.
struct Quarry : gemhop::test::LevelRun {
    explicit Quarry(std::filesystem::path script = {}) : LevelRun(std::move(script), false) {
        start("Level3");
    }
    template <class T>
    T& get(const char* id) {
        return *rt.object(id).getComponent<T>();
    }
    size_t plays(const std::string& object) {
        size_t n = 0;
        for (const PlayRecord& p : rt->service<AudioService>()->plays()) n += p.object == object;
        return n;
    }
};

}  // namespace quarry

using quarry::Quarry;

TEST(Level3, TheScriptPlaysItToTheExitThroughEveryMechanism) {
    Quarry q(std::filesystem::path(GEMHOP_BUILT_CONTENT) / "scripts" / "level3.txt");
    auto& button = q.get<gemhop::StompButton>("button/area");
    auto& stone = q.get<Slammer>("stepStone");
    auto& lever = q.get<gemhop::Switch>("lever");
    const float gateFrom = q.rt.object("gate").position().y;
    int lowestHealth = 1000;
    double pressedAt = -1;
    const double won = q.runUntil(60, [&] {
        lowestHealth = std::min(lowestHealth, PlayerHealth::instance->currentHealth);
        if (pressedAt < 0 && button.pressed()) pressedAt = q.now();
        return LevelManager::instance->levelWon();
    });
    ASSERT_GT(won, 0) << "reached the exit; the player is at x " << q.player().position().x;
    EXPECT_EQ(lowestHealth, PlayerHealth::instance->maxHealth) << "no slammer nor spike caught it";
    EXPECT_EQ(q.rt.store().getInt("Lifes"), 4);

    // Landing on the button pressed it once, however many colliders came down on it.
    ASSERT_GT(pressedAt, 0);
    EXPECT_EQ(q.plays("#button/area"), 1u);
    EXPECT_FALSE(q.rt.object("button/cap").activeSelf());
    EXPECT_TRUE(q.rt.object("button/capPressed").activeSelf());
    // Its stone came down at the cliff's foot for good, and the hero climbed it.
    EXPECT_FALSE(stone.ready());
    EXPECT_NEAR(q.rt.object("stepStone").position().y, 6, 0.05);
    // The lever was thrown once and the gate is up.
    EXPECT_TRUE(lever.isOn);
    EXPECT_EQ(q.plays("#lever"), 1u);
    EXPECT_NEAR(q.rt.object("gate").position().y, gateFrom + 3, 1e-3);
    EXPECT_EQ(q.plays("#gateChime"), 1u);

    const int gems = LevelManager::instance->gemsCollected;
    EXPECT_GE(gems, 25);
    ASSERT_GT(q.runUntil(won + 8, [&] { return q.rt.scene().name() == "WorldMap"; }), 0);
    EXPECT_EQ(q.rt.store().getInt("Level3_gems"), gems);
    EXPECT_EQ(q.rt.store().getInt("Level3_unlocked"), 1);
    EXPECT_EQ(q.rt.store().getString("CurrentLevel"), "Level3");
}

TEST(Level3, ASlammerHurtsWhoeverIsUnderItAndIsReadyAgainOnceItHasRisen) {
    Quarry q;
    q.runFor(0.5);
    auto& slammer = q.get<Slammer>("crusher1/slammer");
    const float wait = slammer.timeWaitingToDrop, rise = slammer.timeToGoUp;
    gemhop::PlayerController::instance->stopInput = true;
    q.player().setPosition({38, 5.05f, 0});  // right under it, inside its area
    const double dropped = q.runUntil(2, [&] { return !slammer.ready(); });
    ASSERT_GT(dropped, 0);
    ASSERT_GT(q.runUntil(dropped + 1,
                         [&] {
                             return PlayerHealth::instance->currentHealth <
                                    PlayerHealth::instance->maxHealth;
                         }),
              0)
        << "the falling slammer hurt the player";
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth - 1);
    q.runFor(0.3);
    EXPECT_GT(std::fabs(q.player().position().x - 38), 0.5f) << "and knocked it away";

    q.runFor(dropped + wait + rise - 0.1 - q.now());
    EXPECT_FALSE(slammer.ready());
    q.runFor(0.2);
    EXPECT_TRUE(slammer.ready());
    EXPECT_FLOAT_EQ(q.rt.object("crusher1/slammer").position().y, 9.2f);
}

TEST(Level3, SpikesRisingUnderThePlayerHurtIt) {
    Quarry q;
    // The first row holds up for its first second, sinks, holds down, and rises at 3 s.
    q.runFor(2.3);
    gemhop::PlayerController::instance->stopInput = true;
    q.player().setPosition({22, 5.05f, 0});
    q.runFor(0.5);
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth)
        << "sunk, the spikes are walked over";
    q.runFor(1.2);
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth - 1);
}

// On the map the quarry sits on the road from Windy Cliffs to the fork, open once Windy
// Cliffs is done.
TEST(Level3, ItsMapPointOpensOnceLevel2IsDone) {
    for (const bool level2Done : {false, true}) {
        gemhop::test::GameTestRuntime rt;
        rt->log().setEcho(false);
        gemhop::LevelRecords::startNewGame(rt.store());
        gemhop::LevelRecords::recordCompletion(rt.store(), "Level1", 10, 40);
        if (level2Done) gemhop::LevelRecords::recordCompletion(rt.store(), "Level2", 20, 70);
        rt.loadContentScene("WorldMap");
        rt.frames(2, gemhop::test::LevelRun::kDt);
        auto* point = rt.object("level3").getComponent<gemhop::MapPoint>();
        EXPECT_EQ(point->isLocked, !level2Done);
        EXPECT_EQ(point->levelToLoad, "Level3");
        EXPECT_EQ(point->left.get(), rt.object("level2").getComponent<gemhop::MapPoint>());
        EXPECT_EQ(rt.object("level2").getComponent<gemhop::MapPoint>()->right.get(), point);
        EXPECT_EQ(point->right.get(), rt.object("way2").getComponent<gemhop::MapPoint>());
    }
}
