/*
 * Tests the title menu on a small content folder made for each test, and once on the game's own
 * title scene. Progress is put into the settings store before the scene loads, because the menu
 * decides in its first frame whether Continue stays visible. The menu's methods are then called
 * directly, and one more frame carries out the scene change they asked for. Store contents are
 * compared entry by entry, so leftover keys are noticed too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"
#include "game/map/MainMenu.h"
#include "tests/support/game/GameTestRuntime.h"

using gemhop::DataManager;
using gemhop::MainMenu;
using gh::SettingsStore;
namespace fs = std::filesystem;

namespace {

// A content folder of three empty scenes: the title's two targets and the title itself.
struct Content {
    // The test's name is part of the path, so tests running side by side do not delete each
    // other's scenes.
    fs::path dir =
        fs::path(testing::TempDir()) /
        ("main-menu-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    Content() {
        // Clears what an interrupted earlier run may have left, since the destructor would not
        // have run then.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "project.json") << R"({"firstScene": "Title"})";
        for (const char* name : {"First", "Map"})
            std::ofstream(dir / "scenes" / (std::string(name) + ".json")) << R"({"objects": []})";
    }
    ~Content() { fs::remove_all(dir); }
};

// Continue is authored active, so hiding it is the menu's own work and not an effect of the data.
const char* kTitle = R"({"objects": [
  {"id": "menu", "components": [{"type": "MainMenu", "_sceneStartName": "First",
     "_continueScene": "Map", "creditsMenu": "#credits", "continueButton": "#continue"}]},
  {"id": "continue"},
  {"id": "credits", "active": false}]})";

MainMenu& menu(gemhop::test::GameTestRuntime& rt) {
    return *rt.object("menu").getComponent<MainMenu>();
}

}  // namespace

TEST(MainMenu, ContinueShowsOnceTheStartLevelsUnlockKeyExistsWithAnyValue) {
    Content c;
    struct Case {
        const char* what;
        std::function<void(SettingsStore&)> progress;
        bool shown;
    };
    // The key's existence decides, not its value or type: 0, an empty text and 0.5 all show the
    // button. Names are compared exactly, so "first_unlocked" does not count for "First".
    const std::vector<Case> cases = {
        {"fresh store", [](SettingsStore&) {}, false},
        {"another level's key", [](SettingsStore& s) { s.setInt("Map_unlocked", 1); }, false},
        {"a near name", [](SettingsStore& s) { s.setInt("first_unlocked", 1); }, false},
        {"1", [](SettingsStore& s) { s.setInt("First_unlocked", 1); }, true},
        {"0", [](SettingsStore& s) { s.setInt("First_unlocked", 0); }, true},
        {"2", [](SettingsStore& s) { s.setInt("First_unlocked", 2); }, true},
        {"a text", [](SettingsStore& s) { s.setString("First_unlocked", ""); }, true},
        {"a float", [](SettingsStore& s) { s.setFloat("First_unlocked", 0.5f); }, true},
    };
    for (const Case& k : cases) {
        // A new runtime for each case, filled before the load, so no case sees another's keys.
        gemhop::test::GameTestRuntime rt(c.dir.string());
        k.progress(rt.store());
        rt.load(kTitle, "Title");
        EXPECT_TRUE(rt.object("continue").activeSelf()) << k.what << ": before the first frame";
        rt.frames(1);
        EXPECT_EQ(rt.object("continue").activeSelf(), k.shown) << k.what;
    }
}

TEST(MainMenu, ANewGameLeavesExactlyTheStartingGemsAndLivesAndLoadsTheFirstLevel) {
    Content c;
    gemhop::test::GameTestRuntime rt(c.dir.string());
    SettingsStore& store = rt.store();
    store.setInt("Lifes", -3);
    store.setInt("Gems", 250);
    store.setInt("DoubleJump", 1);
    store.setString("CurrentLevel", "First");
    store.setInt("First_unlocked", 1);
    store.setInt("First_gems", 9);
    store.setFloat("First_time", 12.5f);
    store.setInt("First_switch", 1);
    // A key the game does not know must disappear as well, which shows that the whole store is
    // emptied and not just a list of known names.
    store.setString("SomethingElse", "x");
    rt.load(kTitle, "Title");
    rt.frames(1);
    ASSERT_TRUE(rt.object("continue").activeSelf());

    menu(rt).StartGame();
    // Two entries remain, in this order, and even the -3 lives are replaced by 4.
    EXPECT_EQ(store.entries(),
              (std::vector<SettingsStore::Entry>{{"Gems", "int", 0}, {"Lifes", "int", 4}}));
    EXPECT_EQ(DataManager::GetLifesCount(), 4);
    rt.frames(1);
    EXPECT_EQ(rt.scene().name(), "First");
}

TEST(MainMenu, ContinueKeepsTheProgressAndQuitAsksTheProgramToEnd) {
    Content c;
    gemhop::test::GameTestRuntime rt(c.dir.string());
    rt.store().setInt("Lifes", 2);
    rt.store().setInt("Gems", 31);
    rt.store().setInt("First_unlocked", 1);
    const auto before = rt.store().entries();
    rt.load(kTitle, "Title");
    rt.frames(1);
    menu(rt).ContinueGame();
    rt.frames(1);
    EXPECT_EQ(rt.scene().name(), "Map");
    EXPECT_EQ(rt.store().entries(), before);

    // Loads the title again because ContinueGame has left it, and with it the menu object.
    rt.load(kTitle, "Title");
    EXPECT_FALSE(rt->quitRequested());
    menu(rt).QuitGame();
    EXPECT_TRUE(rt->quitRequested());
}

TEST(MainMenu, TheTitleScreensContinueFollowsTheFirstLevelsCompletion) {
    for (const bool completed : {false, true}) {
        gemhop::test::GameTestRuntime rt;
        // Level1 takes the place that First has in the small scenes: its unlock key is what brings
        // up Continue in the real title.
        if (completed) rt.store().setInt("Level1_unlocked", 1);
        rt.loadContentScene("Title");
        rt.frames(1);
        EXPECT_EQ(rt.object("canvas/menu/continue").activeSelf(), completed);
        EXPECT_TRUE(rt.object("canvas/menu/newGame").activeSelf());
    }
}
