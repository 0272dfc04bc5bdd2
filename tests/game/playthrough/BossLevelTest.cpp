// BossLevel as it ships, played with its input script: the fight from the arena's entry to
// the explosion, and on through the gate it opens to the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/core/LevelRecords.h"
#include "game/enemies/BossBullet.h"
#include "game/enemies/BossTankController.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/LevelRun.h"

using gemhop::bossStates;
using gemhop::BossTankController;
using gemhop::LevelManager;
namespace fs = std::filesystem;

namespace bossplay {

constexpr float kDt = 1.0f / 60;

struct BossPlay : gemhop::test::LevelRun {
    BossPlay() : LevelRun(fs::path(GEMHOP_BUILT_CONTENT) / "scripts/bosslevel.txt") {
        start("BossLevel");
    }
    BossTankController& tank() { return *rt.scene().find<BossTankController>(true); }
    gh::SceneObject& object(const char* path) { return *rt.scene().findByPath(path); }
    int explosions() {
        int n = 0;
        for (auto& o : rt.scene().objects())
            if (o->id() == "bossExplosion") ++n;
        return n;
    }
};

}  // namespace bossplay

// The script walks into the arena (the entry wakes the tank a second later), takes the shells
// from the planks, and lands on the hatch at each end in turn. Each stomp counts once; the fifth
// blows the tank up, the gate slides open and the exit leads to the ending with the records.
TEST(BossLevel, TheScriptBeatsTheTankAndLeavesThroughTheGateItOpens) {
    bossplay::BossPlay p;
    auto& tank = p.tank();
    const float gateY = p.object("gate").position().y;
    ASSERT_GT(p.runUntil(10, [&] { return tank.currentState == bossStates::shooting; }), 0)
        << "the arena's entry starts the fight";
    // Every hit is a stomp that lands once: the hatch hides until the tank stops again.
    int lastHealth = tank.health;
    std::vector<double> hits;
    size_t shells = 0;
    const double ended = p.runUntil(45, [&] {
        if (tank.health != lastHealth) {
            EXPECT_EQ(tank.health, lastHealth - 1) << "one stomp, one hit";
            EXPECT_FALSE(p.object("bossTank/body/hatch").activeSelf());
            lastHealth = tank.health;
            hits.push_back(p.now());
        }
        shells = std::max(shells, p.rt.scene().findAll<gemhop::BossBullet>().size());
        return tank.currentState == bossStates::ended;
    });
    ASSERT_GT(ended, 0) << "the tank still has " << tank.health << " hit points";
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_GE(shells, 2u) << "the tank fired and the planks kept the player out of the way";
    EXPECT_NEAR(ended - hits.back(), tank.hurtTime, 2 * bossplay::kDt);
    EXPECT_FALSE(p.object("bossTank/body").activeSelf());
    EXPECT_EQ(p.explosions(), 1);
    // OnDefeated opened the gate, and the way to the exit is free.
    p.runUntil(ended + 2.5, [] { return false; });
    EXPECT_NEAR(p.object("gate").position().y, gateY + 3, 1e-3);
    const double won = p.runUntil(ended + 10, [] { return LevelManager::instance->levelWon(); });
    ASSERT_GT(won, 0) << "the player is at x "
                      << gemhop::PlayerController::instance->object().position().x;
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 4) << "no death on the way";
    const int gems = LevelManager::instance->gemsCollected;
    ASSERT_GT(p.runUntil(won + 8, [&] { return p.rt.scene().name() == "Ending"; }), 0);
    EXPECT_EQ(p.rt.store().getInt("BossLevel_unlocked"), 1);
    EXPECT_EQ(p.rt.store().getInt("BossLevel_gems"), gems);
}
