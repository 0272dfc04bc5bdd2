// The program's own settings as the runtime applies them: the sound volumes on the audio
// service and the window's full screen, read from their store and written to it at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/GameRuntime.h"
#include "engine/app/ProgramSettings.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "engine/store/SettingsStore.h"

using namespace gh;

namespace {

// A headless runtime whose program settings are `store`.
struct Assembled {
    // The store is passed by address and later setter calls write through it, so a test declares
    // the store before this object and keeps it alive as long. The options are filled in first and
    // the runtime is then built in place, which is why the member is an optional.
    explicit Assembled(SettingsStore& store) {
        Runtime::Options o;
        o.content = GEMHOP_BUILT_CONTENT;
        o.headless = true;
        GameRuntime::Setup setup;
        setup.quiet = true;
        setup.programSettings = &store;
        game.emplace(o, GameHooks{}, setup);
    }
    Runtime& rt() { return game->runtime(); }
    ProgramSettings& settings() { return *rt().service<ProgramSettings>(); }
    AudioService& audio() { return *rt().service<AudioService>(); }
    std::optional<GameRuntime> game;
};

}  // namespace

// Each case gets a fresh store and runtime, because stored values are applied while the runtime is
// assembled. The setting and the audio service's group volume are checked separately: one is what
// is read, the other what sounds.
TEST(ProgramSettings, StoredVolumesAreAppliedAtStartAndOddValuesReadAsAVolume) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::optional<float> stored;
        float volume;
    } cases[] = {
        {"absent: full volume", std::nullopt, 1},
        {"as stored", 0.3f, 0.3f},
        {"silence", 0, 0},
        {"too loud", 5, 1},
        {"below silence", -2, 0},
        {"not a number", nan, 1},
        {"infinite", inf, 1},
    };
    for (const Case& c : cases) {
        Log log;
        SettingsStore store = SettingsStore::openInMemory(log);
        // The absent case writes neither key, so both volumes have to come from the default.
        if (c.stored) {
            store.setFloat(ProgramSettings::kMusicVolume, *c.stored);
            // Effects get half the music value, so swapped keys would show: 0.3 for music goes
            // with 0.15 for effects.
            store.setFloat(ProgramSettings::kEffectsVolume, *c.stored / 2);
        }
        Assembled a(store);
        EXPECT_FLOAT_EQ(a.settings().musicVolume(), c.volume) << c.what;
        EXPECT_FLOAT_EQ(a.audio().groupVolume(SoundGroup::Music), c.volume) << c.what;
        // A finite value is halved and then clamped: 5 gives 2.5 and reads as 1, while -2 gives -1
        // and reads as 0. Absent, NaN and infinite values read as full volume.
        const float effects =
            c.stored && std::isfinite(*c.stored) ? std::clamp(*c.stored / 2, 0.0f, 1.0f) : 1;
        EXPECT_FLOAT_EQ(a.settings().effectsVolume(), effects) << c.what;
        EXPECT_FLOAT_EQ(a.audio().groupVolume(SoundGroup::Effects), effects) << c.what;
    }
}

TEST(ProgramSettings, ChangesApplyAndAreKeptAtOnceAndFullScreenFollowsItsKeys) {
    Log log;
    SettingsStore store = SettingsStore::openInMemory(log);
    // Has to be stored before the runtime is assembled, since the window takes its state at start.
    store.setInt(ProgramSettings::kFullscreen, 1);
    Assembled a(store);
    RenderService& render = *a.rt().service<RenderService>();
    EXPECT_TRUE(render.fullscreen());  // headless, the stored state still reads back
    EXPECT_TRUE(a.settings().fullscreen());

    a.settings().setMusicVolume(0.25f);
    // Out of range on purpose: the store must receive the clamped 1.0, not 1.5.
    a.settings().setEffectsVolume(1.5f);
    a.settings().setFullscreen(false);
    // No frame has run since the setters, so these reads show that they write at once.
    EXPECT_FLOAT_EQ(store.getFloat(ProgramSettings::kMusicVolume), 0.25f);
    EXPECT_FLOAT_EQ(store.getFloat(ProgramSettings::kEffectsVolume), 1.0f);
    EXPECT_EQ(store.getInt(ProgramSettings::kFullscreen), 0);
    EXPECT_FLOAT_EQ(a.audio().groupVolume(SoundGroup::Music), 0.25f);
    EXPECT_FALSE(render.fullscreen());

    // F11 switches the window; the settings read the window, not a copy.
    a.rt().replaceScene(SceneLoader::loadSceneText(a.rt(), R"({"objects": []})", "S.json", "S"));
    a.rt().service<Input>()->injectKeyDown("F11");
    // The injected key takes effect in a frame, so one must run before the check; full screen was
    // off until here.
    a.rt().frame(1.0f / 60);
    EXPECT_TRUE(a.settings().fullscreen());
}
