// The dialogues of the shipped levels, paged through by input scripts as a player would: each
// holds the player while open, speaks every page with its speaker's voice for the page's
// emotion, and lets the player run on after the last press.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/core/LevelRecords.h"
#include "game/dialogue/Popup.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::PlayerController;
using gemhop::Popup;
namespace fs = std::filesystem;

namespace {

constexpr float kStep = 1.0f / 60;

struct SpokenPage {
    const char* title;
    const char* voice;
};

// Times are in seconds from the start of the scene. Page i is dismissed at firstPress + 0.5 * i,
// so the presses need no list of their own.
struct LevelDialogue {
    const char* scene;
    const char* popup;  // under the canvas
    const char* route;  // the input that takes the player there
    double opensBy;     // the player reaches the area by then
    double firstPress;  // after the fade-in
    std::vector<SpokenPage> pages;
};

}  // namespace

// The whole input, route and presses, is written before the game starts; the test then just
// advances time and looks shortly before and after each press.
TEST(Dialogue, TheLevelsDialoguesHoldThePlayerSpeakEachPageAndLetItGoAfterTheLast) {
    const LevelDialogue cases[] = {
        {"Level1",
         "welcome",
         "0 joystick 1\n",
         0.1,
         0.5,
         {{"Bramble", "audio/voice_happy.wav"},
          {"Bramble", "audio/voice_normal.wav"},
          {"Bramble", "audio/voice_surprised.wav"},
          {"You", "audio/voice_happy.wav"}}},
        {"BossLevel",
         "baronTaunt",
         "0 joystick 1\n1.1 jump\n2.2 jump\n",
         3.5,
         3.8,
         {{"Baron Rivet", "audio/voice_baron_angry.wav"},
          {"You", "audio/voice_surprised.wav"},
          {"Baron Rivet", "audio/voice_baron_angry.wav"}}},
    };
    for (const LevelDialogue& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string next = std::string("#canvas/") + c.popup + "/frame/nextFrame/next";
        std::string script = c.route;
        // Level1 gets presses at 0.5, 1.0, 1.5 and 2.0 s, one for each of its four pages; the last
        // one closes the dialogue.
        for (size_t i = 0; i < c.pages.size(); ++i)
            script += std::to_string(c.firstPress + 0.5 * i) + " press " + next + "\n";
        const fs::path file = fs::path(::testing::TempDir()) /
                              (std::string("dialogue-content-") + c.scene + ".input");
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before the runtime is given it.
        std::ofstream(file) << script;
        gemhop::test::GameTestRuntime rt(GEMHOP_BUILT_CONTENT, 1, file);
        gemhop::LevelRecords::startNewGame(rt.store());
        rt.loadContentScene(c.scene);
        SceneObject& popupObject = rt.object(std::string("canvas/") + c.popup);
        Popup& popup = *popupObject.getComponent<Popup>();
        AudioSource& voice = *popupObject.getComponent<AudioSource>();
        Text& title = *popup.titleText;
        int frame = 0;
        auto runTo = [&](double t) {
            // Times count from the start, not from the last call. The small margin keeps rounding
            // from adding a frame: t = 0.1 stops after 6.
            while (frame * double(kStep) < t - 1e-9) {
                rt.frames(1, kStep);
                ++frame;
            }
        };
        auto x = [] { return PlayerController::instance->object().position().x; };

        runTo(c.opensBy);
        ASSERT_TRUE(popup.isOpen());
        for (size_t i = 0; i < c.pages.size(); ++i) {
            SCOPED_TRACE(i);
            // Taken just after the page appears and compared 0.05 s before its press. The route
            // never releases the joystick, so any movement would show.
            const float held = x();
            runTo(c.firstPress + 0.5 * i - 0.05);
            EXPECT_EQ(x(), held) << "frozen, with the joystick held";
            EXPECT_TRUE(PlayerController::instance->stopInput);
            EXPECT_EQ(title.text, c.pages[i].title);
            EXPECT_EQ(voice.clip.path(), c.pages[i].voice);
            std::vector<std::string> spoken;
            for (const PlayRecord& r : rt->service<AudioService>()->plays())
                if (r.object == "#canvas/" + std::string(c.popup)) spoken.push_back(r.clip);
            // Opening speaks the first page and each press one more, so page i must find i + 1
            // plays from this popup; other sounds are left out.
            ASSERT_EQ(spoken.size(), i + 1) << "one voice a page";
            EXPECT_EQ(spoken.back(), c.pages[i].voice);
            // Goes 0.1 s past the press, so the next page is up, or after the last one the popup
            // is closed.
            runTo(c.firstPress + 0.5 * i + 0.1);
        }
        EXPECT_FALSE(popup.isOpen());
        // Closing also rewinds to the first page.
        EXPECT_EQ(popup.pageIndex(), 0);
        const float released = x();
        // For Level1 this runs to 2.9 s, giving the player 0.8 s from the last look to cover more
        // than 2 units.
        runTo(c.firstPress + 0.5 * c.pages.size() + 0.4);
        EXPECT_GT(x(), released + 2) << "runs on";
        // By now 0.9 s have passed since the last press, and the fade-out must have reached
        // exactly 0.
        EXPECT_EQ(popupObject.getComponent<PanelGroup>()->alpha, 0);
    }
}
