/*
 * Plays one game from the title through Level1 and the map into Level2 and back, on the built
 * content. Everything happens in a single runtime, so the store written by one scene is what the
 * next one reads. The steps build on each other, which is why most scene changes are asserted:
 * after a failed one the rest would look up objects of the wrong scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptPlayer.h"
#include "engine/store/SettingsStore.h"
#include "game/core/PauseMenu.h"
#include "game/map/MapPoint.h"
#include "game/map/PlayerLevelSelect.h"
#include "tests/support/game/GameTestRuntime.h"

namespace {

struct Game {
    gemhop::test::GameTestRuntime rt;
    gh::Input& input() { return *rt->service<gh::Input>(); }
    const std::string& scene() { return rt.scene().name(); }
    // Runs frames until `done`, at most `seconds` of game time; false if it never came.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        // Game time runs at 60 frames a second, so 8 seconds are at most 480 frames. The condition
        // is tested before each frame and once more after the last, so one that already holds
        // costs no frame.
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            rt.frames(1);
        }
        return done();
    }
    bool inScene(const std::string& name) {
        return runUntil([&] { return scene() == name; }, 8);
    }
    gemhop::MapPoint* point(const std::string& id) {
        return rt.object(id).getComponent<gemhop::MapPoint>();
    }
};

}  // namespace

// A fresh store: the title's new game, Level1 played to its exit by its own input script, the
// map with the next level open, walking there and entering it, and back to the title.
TEST(WholeGame, ANewGameThroughLevel1ToTheMapAndTheNextLevel) {
    Game g;
    g.rt.loadContentScene("Title");
    g.rt.frames(30);
    EXPECT_FALSE(g.rt.object("canvas/menu/continue").activeInHierarchy());
    g.input().requestWidgetPress("#canvas/menu/newGame");
    ASSERT_TRUE(g.inScene("Level1"));
    EXPECT_EQ(g.rt.store().entries().size(), 2u);  // "Gems" 0 and "Lifes" 4
    EXPECT_EQ(g.rt.store().getInt("Lifes"), 4);

    // Added only once Level1 is the current scene, so its input plays the level and not the title.
    g.rt->addService(std::make_unique<gh::ScriptPlayer>(
        *g.rt, std::string(GEMHOP_BUILT_CONTENT) + "/scripts/level1.txt"));
    ASSERT_TRUE(g.runUntil([&] { return g.scene() != "Level1"; }, 80))
        << "Level1 not finished; player at " << g.rt.object("player").position().x << " frame "
        << g.rt->frameCount() << " lives " << g.rt.store().getInt("Lifes");
    ASSERT_EQ(g.scene(), "WorldMap");
    EXPECT_EQ(g.rt.store().getInt("Level1_unlocked"), 1);
    g.rt.frames(60);
    // Belongs to the WorldMap scene, so this pointer is of use only until Level2 is entered.
    auto* marker = g.rt.object("marker").getComponent<gemhop::PlayerLevelSelect>();
    EXPECT_EQ(marker->currentPoint.get(), g.point("level1"));
    EXPECT_FALSE(g.point("level2")->isLocked);
    EXPECT_TRUE(g.point("hub")->isLocked);

    // The axis is held for a single frame. That is enough to start the walk, and letting go keeps
    // the marker from taking another road when it arrives.
    g.input().setAxis("Horizontal", 1);
    g.rt.frames(1);
    g.input().releaseAll();
    ASSERT_TRUE(g.runUntil([&] { return marker->currentPoint.get() == g.point("way1"); }, 1));
    g.rt.frames(60);
    g.input().setAxis("Vertical", 1);
    g.rt.frames(1);
    g.input().releaseAll();
    // Checked right after one frame: the current point changes when the walk begins, not when it
    // ends. The 60 frames that follow let the marker arrive before Return is pressed.
    EXPECT_EQ(marker->currentPoint.get(), g.point("level2"));
    g.rt.frames(60);
    g.input().injectKeyDown("Return");
    ASSERT_TRUE(g.inScene("Level2"));

    g.rt.frames(30);
    gemhop::PauseMenu::instance->MainMenu();
    ASSERT_TRUE(g.inScene("Title"));
    g.rt.frames(30);
    // The button was hidden on the fresh store at the start; the saved game now makes it appear.
    EXPECT_TRUE(g.rt.object("canvas/menu/continue").activeInHierarchy());
}
