// The ending after the fort: the boss level's victory leads there, it shows the gems brought
// home, and every way of pressing Continue goes back to the world map once the panel is in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/map/EndingScreen.h"
#include "tests/support/game/LevelRun.h"

namespace fs = std::filesystem;

namespace {

const std::string& text(gemhop::test::LevelRun& run, const std::string& path) {
    return run.rt.object(path).getComponent<gh::Text>()->text;
}

}  // namespace

// The shipped boss script wins the fort; the ending follows instead of the map, with the
// store's gem total (the fort's gems included) on its panel, and Enter leads on to the map.
TEST(Ending, TheFortsVictoryLeadsThroughTheEndingToTheMap) {
    gemhop::test::LevelRun p(fs::path(GEMHOP_BUILT_CONTENT) / "scripts/bosslevel.txt", false);
    p.start("BossLevel");
    const double ending = p.runUntil(70, [&] { return p.rt.scene().name() == "Ending"; });
    ASSERT_GT(ending, 0) << "the fort's victory loads the ending";
    EXPECT_EQ(p.rt.store().getInt("BossLevel_unlocked"), 1) << "recorded before it";
    p.runFor(1.2);
    EXPECT_EQ(text(p, "canvas/panel/gems/count"), std::to_string(p.rt.store().getInt("Gems")));
    EXPECT_GT(p.rt.store().getInt("Gems"), 0);
    p.rt->service<gh::Input>()->injectKeyDown("Return");
    EXPECT_GT(p.runUntil(p.now() + 2, [&] { return p.rt.scene().name() == "WorldMap"; }), 0);
}

// Each way of pressing Continue: a press while the panel still fades in does nothing; one
// after it fades the panel out and loads the map `delay` later, and a second press in between
// changes nothing.
TEST(Ending, ContinueByTouchKeysOrControllerGoesBackToTheMapOnceThePanelIsIn) {
    struct Way {
        const char* name;
        std::string press;  // a script line without its time
    } ways[] = {
        {"tap", "press #canvas/panel/continue"},
        {"Enter", "key Return"},
        {"Space", "key Space"},
        {"Escape", "key Escape"},
        {"controller A", "pad 0 0 1 0"},
        {"controller B", "pad 0 0 0 1"},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        const bool pad = w.press.rfind("pad", 0) == 0;
        const std::string release = pad ? "pad 0 0 0 0" : "release-all";
        gemhop::test::LevelRun p(
            gemhop::test::writeTestScript(
                "ending", "0.3 " + w.press + "\n0.35 " + release + "\n1.5 " + w.press + "\n1.55 " +
                              release + "\n1.7 " + w.press + "\n1.75 " + release + "\n"),
            false);
        p.rt.store().setInt("Gems", 123);
        p.start("Ending");
        p.runTo(1.4);
        ASSERT_EQ(p.rt.scene().name(), "Ending") << "the press during the fade-in is lost";
        const auto* screen = p.rt.scene().find<gemhop::EndingScreen>(true);
        const auto* panel = p.rt.object("canvas/panel").getComponent<gh::PanelGroup>();
        EXPECT_FALSE(screen->continuing());
        EXPECT_EQ(panel->alpha, 1);
        EXPECT_EQ(text(p, "canvas/panel/gems/count"), "123");
        p.runTo(1.5 + screen->delay - 0.1);
        ASSERT_EQ(p.rt.scene().name(), "Ending") << "the map loads only after the delay";
        EXPECT_TRUE(screen->continuing());
        EXPECT_LT(panel->alpha, 1) << "fading out";
        EXPECT_GT(p.runUntil(2.5, [&] { return p.rt.scene().name() == "WorldMap"; }), 0);
    }
}
