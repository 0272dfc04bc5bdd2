/*
 * Tests the options menu at three depths: its methods called on the title scene, its keys inside
 * the pause screen of a level, and whole runs of the program driven by an input script.
 * ProgramSettings is the state they share: the menu changes it, and the labels, the bars and the
 * audio levels have to agree with it. The whole-program test runs twice on one data directory, so
 * its second run sees only what the first one saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Program.h"
#include "engine/app/ProgramSettings.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/DataManager.h"
#include "game/core/PauseMenu.h"
#include "game/map/OptionsMenu.h"
#include "tests/support/game/GameTestRuntime.h"

namespace fs = std::filesystem;

namespace {

// The title screen of the content with its options panel open.
struct TitleOptions {
    gemhop::test::GameTestRuntime rt;
    // The panel is switched on by hand instead of through the title's button, and one frame lets
    // its components start before a test reads their labels.
    TitleOptions() {
        rt.loadContentScene("Title");
        rt.object("canvas/options").setActive(true);
        rt.frames(1);
    }
    gh::ProgramSettings& settings() { return *rt->service<gh::ProgramSettings>(); }
    gemhop::OptionsMenu& menu() {
        return *rt.object("canvas/options").getComponent<gemhop::OptionsMenu>();
    }
    std::string text(const std::string& path) {
        return rt.object("canvas/options/panel/" + path).getComponent<gh::Text>()->text;
    }
    // The right anchor of the fill is the filled share of its track, so it can be compared
    // directly with a volume from 0 to 1.
    float bar(const std::string& track) {
        return rt.object("canvas/options/panel/" + track + "/fill")
            .getComponent<gh::RectTransform>()
            ->anchorMax.x;
    }
};

}  // namespace

TEST(OptionsMenu, VolumeButtonsStepOnWholeStepsWithinSilenceAndFull) {
    // A press goes to the next whole tenth instead of adding 0.1 to an odd value: 0.33 up gives
    // 0.4, not 0.43, and 0.66 down gives 0.6, not 0.56. Presses beyond either end have no effect,
    // so five down from 0.2 stop at 0. Landing on whole tenths also keeps rounding errors from
    // building up over many presses.
    struct Case {
        float from;
        int presses;  // up when positive
        float to;
        const char* shown;
    } cases[] = {
        {1.0f, -3, 0.7f, "70%"}, {1.0f, +1, 1.0f, "100%"}, {0.2f, -5, 0.0f, "0%"},
        {0.0f, +1, 0.1f, "10%"}, {0.33f, +1, 0.4f, "40%"}, {0.66f, -1, 0.6f, "60%"},
        {0.7f, -10, 0.0f, "0%"}, {0.7f, +7, 1.0f, "100%"},
    };
    TitleOptions t;
    for (const Case& c : cases) {
        // One menu serves every case, so both volumes are set afresh here. The labels are read
        // only after at least one press, which brings them up to date.
        t.settings().setMusicVolume(c.from);
        t.settings().setEffectsVolume(c.from);
        for (int i = 0; i < std::abs(c.presses); ++i) {
            c.presses > 0 ? t.menu().MusicUp() : t.menu().MusicDown();
            c.presses > 0 ? t.menu().EffectsUp() : t.menu().EffectsDown();
        }
        const std::string what = std::to_string(c.from) + " " + std::to_string(c.presses);
        EXPECT_NEAR(t.settings().musicVolume(), c.to, 1e-6) << what;
        EXPECT_NEAR(t.settings().effectsVolume(), c.to, 1e-6) << what;
        EXPECT_EQ(t.text("musicValue"), c.shown) << what;
        EXPECT_EQ(t.text("effectsValue"), c.shown) << what;
        EXPECT_NEAR(t.bar("musicTrack"), c.to, 1e-6) << what;
        EXPECT_NEAR(t.bar("effectsTrack"), c.to, 1e-6) << what;
    }
    // The music already playing follows at once; the effects sample sounds at the new level.
    t.settings().setMusicVolume(1);
    t.menu().MusicDown();
    EXPECT_FLOAT_EQ(t.rt->service<gh::AudioService>()->groupVolume(gh::SoundGroup::Music), 0.9f);
    // The effects volume is not reset here: the last case above left it at 1, so one press down
    // gives the 0.9 expected below. A case added after it has to end at full volume too.
    t.menu().EffectsDown();
    const gh::PlayRecord& sample = t.rt->service<gh::AudioService>()->plays().back();
    EXPECT_EQ(sample.object, "#canvas/options/sample");
    // What is heard is the sound's own volume times the group level, so the sample must already
    // use the level after the press and not the one before it.
    EXPECT_NEAR(sample.heard, sample.volume * 0.9f, 1e-6);
}

// The first switch goes through the menu and must show at once, without a frame in between. The
// second goes through F11, which does not call the menu, so the label has to pick up the change
// from the window's state in the frames that follow.
TEST(OptionsMenu, TheFullScreenLabelShowsTheWindowHoweverItWasSwitched) {
    TitleOptions t;
    EXPECT_EQ(t.text("fullscreen/label"), "Full screen: off");
    t.menu().ToggleFullscreen();
    EXPECT_TRUE(t.settings().fullscreen());
    EXPECT_EQ(t.text("fullscreen/label"), "Full screen: on");
    t.rt->service<gh::Input>()->injectKeyDown("F11");
    t.rt.frames(2);
    EXPECT_EQ(t.text("fullscreen/label"), "Full screen: off");
}

TEST(OptionsMenu, EscapeInThePauseScreensOptionsClosesThemAndTheGameStaysPaused) {
    gemhop::test::GameTestRuntime rt;
    rt.loadContentScene("Level1");
    rt.frames(2);
    auto* input = rt->service<gh::Input>();
    // One call is one frame. A null key lets a frame pass without input, which separates a key
    // press from the next one.
    auto step = [&](const char* key) {
        if (key) input->injectKeyDown(key);
        rt.frames(1);
    };
    step("Escape");
    ASSERT_TRUE(gemhop::PauseMenu::instance->isPaused());
    step(nullptr);
    step("Down");    // from Resume to Restart
    step("Down");    // and on to Options
    step("Return");  // pressed; it clicks as it comes up the next frame
    step(nullptr);
    gh::SceneObject& options = rt.object("canvas/pauseScreen/options");
    // Stops here if the keys did not reach the options; otherwise the Escape below would act on
    // the pause screen and the later checks would mislead.
    ASSERT_TRUE(options.activeSelf());
    step(nullptr);
    // The same key also ends the pause. While the options are open it must be used up by them, or
    // one press would close both and set the game running again.
    step("Escape");
    EXPECT_FALSE(options.activeSelf());
    EXPECT_TRUE(gemhop::PauseMenu::instance->isPaused());
    EXPECT_EQ(rt->timeScale(), 0);
    step(nullptr);
    // With the options closed, Escape now belongs to the pause menu and brings the time scale back
    // to 1.
    step("Escape");
    EXPECT_FALSE(gemhop::PauseMenu::instance->isPaused());
    EXPECT_EQ(rt->timeScale(), 1);
}

// Through the program, as a player would: options set on the title, then a new game; the next
// start of the program has them as they were set, and the progress is the new game's.
TEST(OptionsMenu, SettingsSurviveANewGameAndARestartOfTheProgram) {
    const fs::path tmp = fs::path(testing::TempDir()) / "options-restart";
    // Cleared before use as well as at the end, since settings left by a run that broke off would
    // change the starting volumes.
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    auto run = [&](const std::string& script, long frames) {
        // The stream is a temporary, so it is closed and its text written out at the end of this
        // statement, before the program opens the script.
        std::ofstream(tmp / "script.txt") << script;
        gh::ProgramOptions o;
        o.scene = "Title";
        o.content = GEMHOP_BUILT_CONTENT;
        o.dataDir = tmp / "data";
        o.headless = true;
        o.frames = frames;
        o.inputScript = tmp / "script.txt";
        o.dumpFile = tmp / "dump.json";
        const int status = gh::runProgram(o, gemhop::gameHooks());
        // DataManager is static and outlives the program that just ended, so it is detached here
        // before the next run or test begins.
        gemhop::DataManager::use(nullptr);
        EXPECT_EQ(status, 0);
        return gh::Json::parse(std::ifstream(o.dumpFile));
    };
    const std::string panel = "#canvas/options/panel/";
    // Each script line holds a time in seconds and a command. Two presses take the music from 1.0
    // to 0.8, one takes the effects to 0.9, and full screen goes on. The last press comes at 0.9
    // s, and the 75 frames leave time after it for the change to Level1.
    gh::Json dump =
        run("0.1 press #canvas/menu/options\n"
            "0.3 press " +
                panel +
                "musicDown\n"
                "0.4 press " +
                panel +
                "musicDown\n"
                "0.5 press " +
                panel +
                "effectsDown\n"
                "0.6 press " +
                panel +
                "fullscreen\n"
                "0.7 press " +
                panel +
                "back\n"
                "0.9 press #canvas/menu/newGame\n",
            75);
    EXPECT_EQ(dump["scene"], "Level1");
    // Compares the whole store, so a volume or the full screen flag saved among the progress would
    // fail here. That separation is what lets a new game reset the progress and keep the settings.
    EXPECT_EQ(dump["store"], gh::Json::parse(R"([{"key": "Gems", "type": "int", "value": 0},
                                                 {"key": "Lifes", "type": "int", "value": 4}])"));

    // No input and the same data directory: whatever this run reports was read back from disk.
    dump = run("", 2);
    EXPECT_EQ(dump["scene"], "Title");
    EXPECT_NEAR(dump["programSettings"]["musicVolume"].get<double>(), 0.8, 1e-6);
    EXPECT_NEAR(dump["programSettings"]["effectsVolume"].get<double>(), 0.9, 1e-6);
    EXPECT_EQ(dump["programSettings"]["fullscreen"], true);
    // Without this flag the loop would pass even if the title music had never been played.
    bool musicHeard = false;
    for (const gh::Json& s : dump["sounds"])
        if (s["object"] == "#music") {
            musicHeard = true;
            EXPECT_NEAR(s["heard"].get<double>(), s["volume"].get<double>() * 0.8, 1e-6);
        }
    EXPECT_TRUE(musicHeard);
    fs::remove_all(tmp);
}
