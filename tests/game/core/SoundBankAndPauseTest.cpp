/*
 * Tests the sound bank and the pause menu on one shared scene. Both are reached through their
 * static instance, as set by the latest load. Sounds are judged by the play records the audio
 * service keeps, and pausing by the time scale, the pause screen's active flag and the menu's own
 * state. Key and focus changes are injected and take effect in the next frame run.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "game/GameTypes.h"
#include "game/core/AudioManager.h"
#include "game/core/PauseMenu.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::AudioManager;
using gemhop::PauseMenu;

namespace {

// The slots are the positions in soundEffects, so slot 3 is s3. The pause screen starts inactive,
// so that its activation can be seen.
const char* kBank = R"({"objects": [
  {"id": "bank", "components": [{"type": "AudioManager",
     "soundEffects": ["#bank/s0", "#bank/s1", "#bank/s2", "#bank/s3"], "bgm": "#bank/music", "levelEndMusic": "#bank/end"}],
   "children": [{"id": "s0", "components": [{"type": "AudioSource", "volume": 0.5}]},
                {"id": "s1", "components": [{"type": "AudioSource"}]},
                {"id": "s2", "components": [{"type": "AudioSource"}]},
                {"id": "s3", "components": [{"type": "AudioSource"}]},
                {"id": "music", "components": [{"type": "AudioSource", "loop": true}]},
                {"id": "end", "components": [{"type": "AudioSource"}]}]},
  {"id": "pause", "components": [{"type": "PauseMenu", "pauseScreen": "#screen", "levelSelect": "Map", "mainMenu": "Title"}]},
  {"id": "screen", "active": false}]})";

}  // namespace

TEST(SoundBank, PlaySfxRestartsItsSlotAtAPitchWithinRange) {
    gemhop::test::GameTestRuntime rt;
    rt.load(kBank);
    auto& audio = *rt->service<AudioService>();
    // Even turns play slot 0 and odd ones slot 3. The pitch is drawn anew each time, hence the
    // many plays; a restart counts as a play of its own.
    for (int i = 0; i < 200; ++i) AudioManager::instance->PlaySFX(i % 2 ? 3 : 0);
    ASSERT_EQ(audio.plays().size(), 200u);
    for (const PlayRecord& p : audio.plays()) {
        EXPECT_GE(p.pitch, 0.95f);
        EXPECT_LE(p.pitch, 1.1f);
    }
    EXPECT_EQ(audio.plays()[0].object, "#bank/s0");
    EXPECT_FLOAT_EQ(audio.plays()[0].volume, 0.5f);  // the source's own settings stay
    AudioManager::instance->PlaySFX(7);              // outside the bank: logged, nothing played
    EXPECT_EQ(audio.plays().size(), 200u);
    EXPECT_TRUE(rt->log().contains("no sound in slot 7"));
}

TEST(SoundBank, LevelVictoryStopsTheMusicAndPlaysTheEnd) {
    gemhop::test::GameTestRuntime rt;
    rt.load(kBank);
    auto* music = rt.object("bank/music").getComponent<AudioSource>();
    // The music has to be running first, or finding it stopped would prove nothing.
    music->Play();
    AudioManager::instance->PlayLevelVictory();
    EXPECT_FALSE(music->isPlaying());
    // The music's own start is on record too, so the last play is the one to look at.
    EXPECT_EQ(rt->service<AudioService>()->plays().back().object, "#bank/end");
}

TEST(PauseMenu, EscapePausesAndResumesInConsecutiveFrames) {
    gemhop::test::GameTestRuntime rt;
    rt.load(kBank);
    auto* input = rt->service<Input>();
    input->injectKeyDown("Escape");
    rt.frames(1);
    EXPECT_TRUE(PauseMenu::instance->isPaused());
    EXPECT_EQ(rt->timeScale(), 0);
    EXPECT_TRUE(rt.object("screen").activeSelf());
    // The time scale is 0 by now, so the menu must go on reading input while the game is paused.
    input->injectKeyDown("Escape");
    rt.frames(1);
    EXPECT_FALSE(PauseMenu::instance->isPaused());
    EXPECT_EQ(rt->timeScale(), 1);
    EXPECT_FALSE(rt.object("screen").activeSelf());
}

TEST(PauseMenu, LeavingTheScreenPausesAndComingBackStaysPaused) {
    gemhop::test::GameTestRuntime rt;
    rt.load(kBank);
    auto* input = rt->service<Input>();
    input->injectFocus(false);
    rt.frames(1);
    EXPECT_TRUE(PauseMenu::instance->isPaused());
    // Regaining the focus must not resume the game; that is left to the player.
    input->injectFocus(true);
    rt.frames(3);
    EXPECT_TRUE(PauseMenu::instance->isPaused());
    EXPECT_EQ(rt->timeScale(), 0);
}

TEST(PauseMenu, LevelSelectWhilePausedStartsTheNextSceneAtFullSpeed) {
    gemhop::test::GameTestRuntime rt;
    rt.load(kBank);
    PauseMenu::instance->PauseUnpause();
    PauseMenu::instance->LevelSelect();
    // Checked before another frame runs: LevelSelect itself restores the speed, not the scene
    // change that follows.
    EXPECT_EQ(rt->timeScale(), 1);
    rt.frames(1);  // "Map" is not in the test content: logged, the level stays
    EXPECT_TRUE(rt->log().contains("scenes/Map.json"));
}
