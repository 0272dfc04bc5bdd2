// The pause screen over the real levels: what it tells of the attempt, and its restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/PauseMenu.h"
#include "game/level/LevelManager.h"
#include "game/map/MapPoint.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::LevelManager;
using gemhop::PauseMenu;
namespace fs = std::filesystem;

namespace {

// Script times are in seconds, so at this step a press at t seconds falls in frame t * 60 + 1: 1 s
// is the 61st frame, 1.5 s the 91st.
constexpr float kDt = 1.0f / 60;

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// a runtime reads the path. A repeated name overwrites the earlier script.
fs::path writeScript(const std::string& name, const std::string& text) {
    fs::path file = fs::path(::testing::TempDir()) / ("pause-" + name + ".input");
    std::ofstream(file) << text;
    return file;
}

std::string text(test::TestRuntime& rt, const std::string& path) {
    return rt.object(path).getComponent<Text>()->text;
}

}  // namespace

TEST(PauseScreen, ShowsTheLevelsNameAndTheAttemptAsItStandsEachTimeItOpens) {
    gemhop::test::GameTestRuntime rt(GEMHOP_BUILT_CONTENT, 1,
                                     writeScript("stats",
                                                 "0 joystick 1\n1 key Escape\n"
                                                 "1.5 key Escape\n2 key Escape\n"));
    rt.loadContentScene("Level2");
    rt.frames(61, kDt);  // the Escape of 1 s is in the 61st frame
    ASSERT_TRUE(PauseMenu::instance->isPaused());
    EXPECT_EQ(text(rt, "canvas/pauseScreen/levelName"), "Windy Cliffs");
    // Kept as the exact float, because the paused check below compares for equality.
    const float first = LevelManager::instance->timeInLevel;
    EXPECT_NEAR(first, 1.0, 0.02);
    EXPECT_EQ(text(rt, "canvas/pauseScreen/time"), "Time 1.0 s");
    EXPECT_EQ(text(rt, "canvas/pauseScreen/gems"), "Gems 0");

    // Frame 81 is about 1.35 s, still short of the Escape at 1.5 s.
    rt.frames(20, kDt);
    EXPECT_EQ(LevelManager::instance->timeInLevel, first) << "the clock stands while paused";
    EXPECT_EQ(text(rt, "canvas/pauseScreen/time"), "Time 1.0 s");

    rt.frames(10, kDt);  // resumed at 1.5 s
    ASSERT_FALSE(PauseMenu::instance->isPaused());
    // Added while the screen is closed, so the count read below must come from the second opening.
    LevelManager::instance->addGems(12);
    // The clock gains 30 frames, 0.5 s, on top of the 1.0 s before the pause, so it reads 1.5 s
    // although 2 s of script have passed.
    rt.frames(30, kDt);  // paused again at 2 s
    ASSERT_TRUE(PauseMenu::instance->isPaused());
    EXPECT_EQ(text(rt, "canvas/pauseScreen/time"), "Time 1.5 s");
    EXPECT_EQ(text(rt, "canvas/pauseScreen/gems"), "Gems 12");
}

// Restart reached by touch, by keys and by a controller's stick: the level starts over at full
// speed, and the progress store (lives included) is exactly as it was.
TEST(PauseScreen, RestartPlaysTheLevelAgainAndWritesNothing) {
    // Each way follows the Escape at 1 s and has finished by 1.2 s, inside the 81 frames (about
    // 1.35 s) that the loop runs.
    const std::map<std::string, std::string> ways = {
        {"touch", "1.1 press #canvas/pauseScreen/restart\n"},
        {"keys", "1.1 key Down\n1.2 key Return\n"},
        {"stick", "1.1 axis Vertical -1\n1.15 axis Vertical 0\n1.2 key Space\n"},
    };
    for (const auto& [way, presses] : ways) {
        SCOPED_TRACE(way);
        gemhop::test::GameTestRuntime rt(
            GEMHOP_BUILT_CONTENT, 1,
            writeScript("restart-" + way, "0 joystick 1\n1 key Escape\n" + presses));
        rt.loadContentScene("Level2");
        // Only the address is compared later; the scene behind it is not used after the restart.
        const Scene* before = &rt.scene();
        rt.frames(61, kDt);
        // A copy taken before the gems are added and the restart is pressed, so a write by either
        // would show in the last comparison.
        const auto stored = rt.store().entries();
        ASSERT_TRUE(PauseMenu::instance->isPaused());
        // Makes the count nonzero, so that finding 0 afterwards proves a reset.
        LevelManager::instance->addGems(5);
        // The player's place at the pause, after a second of play, not the level's start.
        const float startX = rt.object("player").position().x;
        rt.frames(20, kDt);
        ASSERT_NE(&rt.scene(), before) << "a new load of the level";
        EXPECT_EQ(rt.scene().name(), "Level2");
        EXPECT_EQ(rt->timeScale(), 1);
        EXPECT_FALSE(PauseMenu::instance->isPaused());
        EXPECT_FALSE(rt.object("canvas/pauseScreen").activeSelf());
        EXPECT_EQ(LevelManager::instance->gemsCollected, 0);
        // A restart at 1.1 s leaves about 14 frames, 0.23 s, to run; a clock carried over would
        // already be near 1 s.
        EXPECT_LT(LevelManager::instance->timeInLevel, 0.3f);
        EXPECT_LT(rt.object("player").position().x, startX) << "back at the start";
        EXPECT_EQ(rt.store().entries(), stored);
    }
}

// The name on the pause screen is the one the world map shows for the level.
TEST(PauseScreen, EveryLevelOnTheMapCarriesTheMapsName) {
    gemhop::test::GameTestRuntime rt;
    rt.loadContentScene("WorldMap");
    std::map<std::string, std::string> names;
    for (const gemhop::MapPoint* point : rt.scene().findAll<gemhop::MapPoint>(true))
        if (!point->levelName.empty()) names[point->levelToLoad] = point->levelName;
    // Keeps the loop from passing on an empty or short list.
    ASSERT_GE(names.size(), 6u);
    for (const auto& [scene, name] : names) {
        SCOPED_TRACE(scene);
        rt.loadContentScene(scene);
        rt.frames(1, kDt);
        // Toggles the menu directly, which opens it because the freshly loaded level is not
        // paused.
        PauseMenu::instance->PauseUnpause();
        EXPECT_EQ(text(rt, "canvas/pauseScreen/levelName"), name);
    }
}
