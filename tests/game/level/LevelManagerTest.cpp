/*
 * Drives a level through its turning points, namely death and respawn, victory, loss, a direct
 * load and data the loader must refuse, and measures the transitions in game time. The tests load
 * the fixture's scene, cause an event by calling a component or by moving the player, then step
 * frames until a flag or the scene name changes. What the level leaves in the settings store is
 * checked as well, since the records must survive a slower run and a lost level must not touch
 * them.
 */
#include <map>

#include "engine/core/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/camera/CameraController.h"
#include "game/level/Checkpoint.h"
#include "game/level/CheckpointController.h"
#include "game/player/PlayerController.h"
#include "tests/game/level/LevelFlowFixture.h"

using namespace gh;
using namespace gemhop;
using gemhop::test::kFlowDt;
using gemhop::test::LevelSettings;

namespace {

struct LevelManagerTest : ::testing::Test, gemhop::test::LevelRig {
    void start(const LevelSettings& s = {}, int lives = 3) {
        load(s, lives);
        // Sixty frames of 1/60 s make one second, twice the 0.5 s a fade takes at the default
        // speed of 2. Tests that look for a new fade need the fade flags settled first.
        rt.frames(60, kFlowDt);  // the opening fade is over
    }
    // Copies the store into a map sorted by key, so two snapshots compare equal whatever the order
    // of their entries.
    std::map<std::string, SettingsStore::Entry::Value> stored() {
        std::map<std::string, SettingsStore::Entry::Value> out;
        for (const auto& e : rt.store().entries()) out[e.key] = e.value;
        return out;
    }
    bool inScene(const std::string& name) { return rt.scene().name() == name; }
};

}  // namespace

TEST_F(LevelManagerTest, ADeathRespawnsAtTheSpawnPointWithFullHealthAfterTheFade) {
    struct Case {
        // The fade begins one fade length before timeToRespawn runs out: 1.5 - 0.5 = 1.0 s. The
        // player is back 0.7 s later, after the 0.5 s fade and 0.2 s of black. With timeToRespawn
        // 0 the first wait would be negative, so the fade starts on the next frame.
        float timeToRespawn;
        bool checkpointLit;
        float fadeStartsAfter, reappearsAfter;
        Vec3 at;
    };
    // fadeSpeed 2: a fade takes 0.5 s.
    const Case cases[] = {{1.5f, true, 1.0f, 1.7f, {20, 2, -1}},
                          {1.5f, false, 1.0f, 1.7f, {0, 0, 0}},
                          {0, true, kFlowDt, kFlowDt + 0.7f, {20, 2, -1}}};
    for (const Case& c : cases) {
        // Every case loads the level anew, which drops the checkpoint lit by the case before; the
        // second case relies on this to expect the origin.
        LevelSettings s;
        s.timeToRespawn = c.timeToRespawn;
        start(s);
        if (c.checkpointLit)
            rt.object("cp2").getComponent<Checkpoint>()->EnterCheckPoint(&player());
        // A place that is neither respawn point, so the position checks below cannot pass unless
        // the respawn moved the player.
        player().setPosition({5, 3, 0});
        // The hit comes first so that the death starts from less than full health. Die still takes
        // effect straight after it.
        health().ReceiveDamage();
        health().Die();
        const float clockAtDeath = level().timeInLevel;
        ASSERT_FALSE(player().activeSelf()) << "hidden in the frame of the death";

        const float fadeStart = runUntil([&] { return hud().shouldFadeToBlack; });
        // A change is seen only at a frame boundary, so one frame of error is allowed; the extra
        // hundredth absorbs float rounding.
        EXPECT_NEAR(fadeStart, c.fadeStartsAfter, 1.01f * kFlowDt) << c.timeToRespawn;
        // runUntil gives the seconds it stepped itself, so the second wait is added to the first
        // to count from the death.
        const float reappear = fadeStart + runUntil([&] { return player().activeSelf(); });
        EXPECT_NEAR(reappear, c.reappearsAfter, 1.01f * kFlowDt) << c.timeToRespawn;
        EXPECT_FLOAT_EQ(fadeAlpha(), 1.0f) << "black when it reappears";
        EXPECT_TRUE(hud().shouldFadeFromBlack);
        const Vec3 p = player().position();
        EXPECT_NEAR(p.x, c.at.x, 1e-4);
        EXPECT_NEAR(p.y, c.at.y, 1e-4);
        EXPECT_NEAR(p.z, c.at.z, 1e-4);
        EXPECT_NEAR(level().timeInLevel - clockAtDeath, reappear, 1.01f * kFlowDt)
            << "the clock runs through the respawn";
        // Lets physics run after the move. A body left behind at x = 5 would show up as a wrong
        // position here.
        rt.frames(5, kFlowDt);
        EXPECT_NEAR(player().position().x, c.at.x, 1e-3) << "the body went along";
        EXPECT_EQ(health().currentHealth, 6);
        // A heart stands for two points, so 6 health fills exactly three and the third is the last
        // to become full.
        EXPECT_EQ(rt.object("hud/h3").getComponent<Image>()->sprite->name, "heart_full");
    }
}

TEST_F(LevelManagerTest, VictoryWritesTheRecordsOnceAfterItsWaitsAndLoadsTheNextScene) {
    struct Run {
        int gems;
        float walkSeconds;  // before reaching the exit
        int bestGems;
        int gemTotal;
    };
    // The second run has fewer gems and is slower: the records stay, the gems are added.
    const Run runs[] = {{3, 1.0f, 3, 3}, {1, 2.0f, 3, 4}};
    float bestTime = 0;
    // A player with two colliders enters the exit twice in one step; the victory runs once.
    std::string scene = gemhop::test::levelScene();
    const std::string box =
        R"({"type": "BoxCollider", "size": [0.8, 1], "offset": [0, 0.5], "friction": 0})";
    scene.insert(scene.find(box) + box.size(),
                 R"(, {"type": "CircleCollider", "radius": 0.3, "offset": [0, 0.3]})");
    for (const Run& run : runs) {
        // Only the lives are set again. The store keeps the first run's records and gems, which
        // the second run is measured against.
        DataManager::SetLifesCount(3);
        rt.load(scene, "Cave");
        rt.frames(60, kFlowDt);
        level().gemsCollected = run.gems;
        rt.frames(static_cast<int>(run.walkSeconds / kFlowDt), kFlowDt);
        player().setPosition({28, 0.5f, 0});
        runUntil([&] { return level().levelWon(); }, 1);
        ASSERT_TRUE(level().levelWon());
        const float exitTime = level().timeInLevel;
        // The clock goes on after the exit, so the recorded time includes 3.4 s of waiting, the
        // 0.5 s fade and 0.2 s of black, 4.1 s in all. Only the first run sets it, because the
        // second is slower.
        if (bestTime == 0) bestTime = exitTime + 3.4f + 0.5f + 0.2f;
        EXPECT_TRUE(PlayerController::instance->stopInput);
        EXPECT_TRUE(CameraController::instance->stopFollow);
        EXPECT_TRUE(rt.object("hud/complete").activeSelf());
        EXPECT_EQ(rt->service<AudioService>()->plays().back().object, "#bank/end");

        EXPECT_EQ(level().runningRoutines(), 1u) << "the second collider's entry is ignored";
        const float untilLoaded = runUntil([&] { return inScene("Next"); });
        EXPECT_NEAR(untilLoaded, 4.1f, 1.01f * kFlowDt);

        const auto keys = stored();
        EXPECT_EQ(keys.size(), 6u);  // Lifes, Gems, CurrentLevel and the level's three
        EXPECT_EQ(std::get<int>(keys.at("Cave_unlocked")), 1);
        EXPECT_EQ(std::get<std::string>(keys.at("CurrentLevel")), "Cave");
        EXPECT_EQ(std::get<int>(keys.at("Cave_gems")), run.bestGems);
        EXPECT_NEAR(std::get<float>(keys.at("Cave_time")), bestTime, 1.01f * kFlowDt);
        // The total grows from 0 to 3 and then to 3 + 1 = 4. If the second collider had started
        // another victory, the first run would already leave 6.
        EXPECT_EQ(std::get<int>(keys.at("Gems")), run.gemTotal) << "added once";
    }
}

TEST_F(LevelManagerTest, TheLostLevelWritesNothingAndPausingHoldsItAndTheClock) {
    start();
    const auto before = stored();
    level().EndLevelLost();
    EXPECT_TRUE(PlayerController::instance->stopInput);
    EXPECT_TRUE(CameraController::instance->stopFollow);
    EXPECT_TRUE(rt.object("hud/fail").activeSelf());
    rt.frames(60, kFlowDt);
    const float clock = level().timeInLevel;
    // The 600 paused frames would be ten seconds, far beyond the 4.1 s wait, so a timer that
    // ignored the time scale would have loaded the map by now.
    rt->setTimeScale(0);
    rt.frames(600, kFlowDt);
    EXPECT_EQ(level().timeInLevel, clock);
    EXPECT_TRUE(inScene("Cave"));
    EXPECT_FALSE(hud().shouldFadeToBlack);
    rt->setTimeScale(1);
    // One of the 4.1 s passed before the pause, which leaves 3.1 s.
    EXPECT_NEAR(runUntil([&] { return inScene("WorldMap"); }), 4.1f - 1, 2.01f * kFlowDt);
    EXPECT_EQ(stored(), before);
}

TEST_F(LevelManagerTest, OnlyThePlayerEntersTheExit) {
    // A body on the player's layer standing in the exit, tagged otherwise.
    std::string scene = gemhop::test::levelScene();
    // The last "]}" closes the list of objects, so the crate becomes its final entry. It shares
    // the player's layer and differs in its tag, which is what must keep it from winning.
    scene.insert(scene.rfind("]}"), R"(, {"id": "crate", "tag": "Enemy", "layer": "Player",
      "position": [28, 0.5], "components": [{"type": "RigidBody", "bodyType": "dynamic"},
      {"type": "BoxCollider", "size": [0.5, 0.5]}]})");
    rt.load(scene, "Cave");
    rt.frames(30, kFlowDt);
    EXPECT_FALSE(level().levelWon());
}

TEST_F(LevelManagerTest, TheLevelSwitchAndADirectLoad) {
    start();
    level().ActivateLevelSwitch();
    EXPECT_EQ(rt.store().getInt("Cave_switch"), 1);
    level().LoadLevel("Next");
    // The load is carried out by the next frame, not inside LoadLevel.
    rt.frames(1, kFlowDt);
    EXPECT_TRUE(inScene("Next"));
    EXPECT_FALSE(rt.store().hasKey("Cave_unlocked"));
}

TEST_F(LevelManagerTest, ALevelMissingWhatTheFlowNeedsFailsToLoad) {
    struct Case {
        std::string authored, replacement, message;
    };
    // Each entry edits the scene's text. A fade lasts 1 / fadeSpeed seconds, so 0 would never
    // finish and -1 would run backwards. The last case removes the field together with its leading
    // comma to keep the JSON valid.
    const Case cases[] = {{R"("fadeSpeed": 2.000000)", R"("fadeSpeed": 0)",
                           "component UIController: fadeSpeed must be greater than 0"},
                          {R"("fadeSpeed": 2.000000)", R"("fadeSpeed": -1)",
                           "component UIController: fadeSpeed must be greater than 0"},
                          {R"("levelToLoad": "Next")", R"("levelToLoad": "")",
                           "component LevelManager: levelToLoad names no scene"},
                          {R"(, "deathEffect": "templates/effects/poof.json")", "",
                           "component PlayerHealth: deathEffect names no template"}};
    for (const Case& c : cases) {
        std::string scene = gemhop::test::levelScene();
        const size_t at = scene.find(c.authored);
        // If the fixture's text changes, the test stops here and names the missing string; replace
        // would otherwise throw std::out_of_range.
        ASSERT_NE(at, std::string::npos) << c.authored;
        scene.replace(at, c.authored.size(), c.replacement);
        try {
            rt.load(scene, "Cave");
            ADD_FAILURE() << "loaded with " << c.replacement;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
