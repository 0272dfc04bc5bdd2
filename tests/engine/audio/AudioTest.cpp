#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/ContentRoot.h"
#include "engine/input/Input.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TestRuntime.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;

// Writes a sound file with libsndfile: `frames` frames of a square wave of `amplitude`.
void writeSound(const fs::path& file, int format, int channels, int rate, int frames,
                float amplitude = 0.5f) {
    test::writeSoundFile(file, format, channels, rate, frames, [&](size_t i, int) {
        return (i / channels / 8) % 2 ? amplitude : -amplitude;
    });
}

// A content folder with a 0.1 s clip ("audio/beep.wav", 800 frames at 8 kHz) and a 1 s one.
class AudioTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "gh_audio_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        writeSound(dir / "audio/beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
        writeSound(dir / "audio/music.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 8000);
        rt = std::make_unique<test::TestRuntime>(nullptr, dir.string());
    }
    void TearDown() override {
        rt.reset();
        fs::remove_all(dir);
    }

    AudioService& audio() { return *(*rt)->service<AudioService>(); }
    NullAudioBackend& null() { return dynamic_cast<NullAudioBackend&>(audio().backend()); }
    AudioSource& source(const std::string& path) {
        return *rt->object(path).getComponent<AudioSource>();
    }
    // A bank with two effect slots and a looping music source.
    void loadBank() {
        rt->load(R"({"objects": [{"id": "bank", "children": [
            {"id": "sfx0", "components": [{"type": "AudioSource", "clip": "audio/beep.wav",
                                           "volume": 0.5, "pitch": 1.2}]},
            {"id": "sfx1", "components": [{"type": "AudioSource", "clip": "audio/beep.wav"}]},
            {"id": "bgm", "components": [{"type": "AudioSource", "clip": "audio/music.wav",
                                          "loop": true, "playOnAwake": true}]}]}]})",
                 "Level1");
    }
    // Frames until the source stops, at most `limit`.
    int framesUntilSilent(AudioSource& s, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            rt->frames(1);
            if (!s.isPlaying()) return n;
        }
        return -1;
    }

    fs::path dir;
    std::unique_ptr<test::TestRuntime> rt;
};

TEST_F(AudioTest, EveryPlayIsRecordedWithObjectClipVolumePitchAndSceneTime) {
    loadBank();
    (*rt)->setTimeScale(0.5f);
    rt->frames(4);
    source("bank/sfx0").Play();
    rt->frames(2);
    source("bank/sfx1").setPitch(0.95f);
    ASSERT_TRUE((*rt)->registry().invokeByName(rt->object("bank/sfx1"), "Play", {}));

    const auto& plays = audio().plays();
    ASSERT_EQ(plays.size(), 3u);
    // The music started when the scene loaded, before any frame.
    EXPECT_EQ(plays[0].object, "#bank/bgm");
    EXPECT_EQ(plays[0].clip, "audio/music.wav");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].time, 0);

    EXPECT_EQ(plays[1].scene, "Level1");
    EXPECT_EQ(plays[1].object, "#bank/sfx0");
    EXPECT_EQ(plays[1].clip, "audio/beep.wav");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.2f);
    EXPECT_NEAR(plays[1].time, 4 * kDt * 0.5, 1e-6);  // the scene's scaled clock
    EXPECT_EQ(plays[1].frame, 4u);

    EXPECT_EQ(plays[2].object, "#bank/sfx1");
    EXPECT_FLOAT_EQ(plays[2].pitch, 0.95f);
    EXPECT_EQ(plays[2].frame, 6u);

    Json j;
    audio().addToDump(j);
    ASSERT_EQ(j["sounds"].size(), 3u);
    EXPECT_EQ(j["sounds"][1]["object"], "#bank/sfx0");
    EXPECT_EQ(j["sounds"][1]["clip"], "audio/beep.wav");
    EXPECT_FLOAT_EQ(j["sounds"][1]["pitch"].get<float>(), 1.2f);
    EXPECT_EQ(j["sounds"][2]["frame"], 6);
}

TEST_F(AudioTest, PlayingAgainRestartsTheSourceInsteadOfLayeringACopy) {
    loadBank();
    AudioSource& s = source("bank/sfx1");
    s.Play();
    rt->frames(3);  // 0.05 s in
    ASSERT_TRUE(s.isPlaying());
    s.Play();
    // The first play would end after 6 frames; the restart runs its full 0.1 s again.
    EXPECT_EQ(framesUntilSilent(s), 6);
    // bgm and the two plays of sfx1; the slot never used a second voice.
    EXPECT_EQ(audio().plays().size(), 3u);
    EXPECT_EQ(null().voiceCount(), 2u);
}

TEST_F(AudioTest, IsPlayingLastsTheClipLengthOverPitchInRealTime) {
    struct Case {
        float pitch;
        float timeScale;
        bool loop;
        int frames;  // until silent; -1 never
    } cases[] = {
        {1.0f, 1, false, 6},  {2.0f, 1, false, 3}, {0.5f, 1, false, 12},
        {1.0f, 0, false, 6},  // the pause menu's time scale does not hold sounds
        {1.0f, 1, true, -1},  // music loops until stopped
        {0.0f, 1, false, -1},
    };
    for (const Case& c : cases) {
        loadBank();
        (*rt)->setTimeScale(c.timeScale);
        AudioSource& s = source("bank/sfx1");
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesUntilSilent(s, 120), c.frames)
            << "pitch " << c.pitch << " scale " << c.timeScale << " loop " << c.loop;
        s.Stop();
        EXPECT_FALSE(s.isPlaying());
    }
}

TEST_F(AudioTest, PitchChangesReachASoundAlreadyPlaying) {
    loadBank();
    AudioSource& s = source("bank/sfx1");
    s.Play();
    rt->frames(2);  // 1/30 s played
    s.setPitch(2);  // the remaining 2/30 s of clip now take 1/30 s
    EXPECT_EQ(framesUntilSilent(s), 2);
}

TEST_F(AudioTest, PauseAllHoldsEverySoundUntilResumedAndFollowsFocus) {
    loadBank();
    AudioSource& s = source("bank/sfx1");
    s.Play();
    rt->frames(2);
    audio().pauseAll();
    rt->frames(30);
    EXPECT_TRUE(s.isPlaying());
    audio().resumeAll();
    EXPECT_EQ(framesUntilSilent(s), 4);

    // Leaving the screen pauses the sound through the input service's focus events.
    Input& input = *(*rt)->service<Input>();
    s.Play();
    input.injectFocus(false);
    rt->frames(1);
    EXPECT_TRUE(audio().paused());
    rt->frames(30);
    EXPECT_TRUE(s.isPlaying());
    input.injectFocus(true);
    rt->frames(1);
    EXPECT_FALSE(audio().paused());
    EXPECT_EQ(framesUntilSilent(s), 5);
}

TEST_F(AudioTest, SoundsStopWithTheirObjectOrItsActivationOrTheScene) {
    loadBank();
    source("bank/sfx0").Play();
    source("bank/sfx1").Play();
    EXPECT_EQ(null().playingCount(), 3u);  // with the music

    rt->scene().destroy(rt->object("bank/sfx0"));
    rt->frames(1);
    EXPECT_EQ(null().playingCount(), 2u);
    EXPECT_EQ(null().voiceCount(), 2u);

    // Deactivating stops; activating again starts the music over (playOnAwake).
    rt->object("bank/bgm").setActive(false);
    EXPECT_FALSE(source("bank/bgm").isPlaying());
    rt->object("bank/bgm").setActive(true);
    EXPECT_TRUE(source("bank/bgm").isPlaying());
    EXPECT_EQ(audio().plays().back().object, "#bank/bgm");

    // A new scene: the old sources are gone; the new scene's music starts.
    loadBank();
    EXPECT_EQ(null().voiceCount(), 1u);
    EXPECT_EQ(null().playingCount(), 1u);
}

TEST_F(AudioTest, ASourceWithoutAClipIsRecordedSilentlyAndWarnsOnce) {
    rt->load(R"({"objects": [{"id": "s", "components": [{"type": "AudioSource"}]}]})");
    AudioSource& s = source("s");
    s.Play();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    ASSERT_EQ(audio().plays().size(), 2u);
    EXPECT_EQ(audio().plays()[0].clip, "");
    EXPECT_EQ((*rt)->log().count("AudioSource on #s has no clip"), 1u);
}

TEST_F(AudioTest, VolumeAndPitchOutsideTheirRangeAreClamped) {
    loadBank();
    AudioSource& s = source("bank/sfx1");
    s.volume = 3;
    s.pitch = -1;
    s.Play();
    EXPECT_FLOAT_EQ(audio().plays().back().volume, 1.0f);
    EXPECT_FLOAT_EQ(audio().plays().back().pitch, 0.0f);
}

TEST_F(AudioTest, EachSoundIsHeardAtItsOwnVolumeTimesItsGroupsAlsoWhileItPlays) {
    loadBank();
    rt->object("bank/bgm").getComponent<AudioSource>()->music = true;
    source("bank/bgm").Play();  // again, now as music
    const VoiceId music = 1;    // the first voice made: the music's, on awake
    ASSERT_FLOAT_EQ(null().volumeOf(music), 1.0f);

    audio().setGroupVolume(SoundGroup::Music, 0.4f);
    EXPECT_FLOAT_EQ(null().volumeOf(music), 0.4f);  // already sounding
    audio().setGroupVolume(SoundGroup::Effects, 0.5f);
    EXPECT_FLOAT_EQ(null().volumeOf(music), 0.4f);

    source("bank/sfx0").Play();  // its own volume 0.5
    const PlayRecord& sfx = audio().plays().back();
    EXPECT_FLOAT_EQ(sfx.volume, 0.5f);
    EXPECT_FLOAT_EQ(sfx.heard, 0.25f);
    EXPECT_EQ(sfx.group, SoundGroup::Effects);

    // A source's own change keeps its group's share; out of range is clamped.
    source("bank/bgm").setVolume(0.5f);
    EXPECT_FLOAT_EQ(null().volumeOf(music), 0.2f);
    audio().setGroupVolume(SoundGroup::Music, 7);
    EXPECT_FLOAT_EQ(null().volumeOf(music), 0.5f);
    audio().setGroupVolume(SoundGroup::Music, -1);
    EXPECT_FLOAT_EQ(null().volumeOf(music), 0.0f);
    source("bank/bgm").Play();
    EXPECT_FLOAT_EQ(audio().plays().back().heard, 0.0f);
    EXPECT_EQ(audio().plays().back().group, SoundGroup::Music);
}

TEST_F(AudioTest, ClipsDecodeFromWavAndOggOncePerScene) {
    writeSound(dir / "audio/float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 2205);
    writeSound(dir / "audio/voice.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 22050);
    struct Case {
        const char* path;
        int channels, rate;
        double length;
    } cases[] = {{"audio/beep.wav", 1, 8000, 0.1},
                 {"audio/float.wav", 2, 22050, 0.1},
                 {"audio/voice.ogg", 1, 44100, 0.5}};
    ContentRoot content(dir);
    for (const Case& c : cases) {
        auto clip = AudioClip::load(content, c.path);
        EXPECT_EQ(clip->channels(), c.channels) << c.path;
        EXPECT_EQ(clip->sampleRate(), c.rate) << c.path;
        EXPECT_NEAR(clip->length(), c.length, 1e-3) << c.path;
        EXPECT_EQ(clip->path(), c.path);
    }
    // Float samples of 0.5 become half the 16-bit range, not 0 or a clipped full scale.
    auto flt = AudioClip::load(content, "audio/float.wav");
    EXPECT_NEAR(std::abs(flt->samples()[0]), 16384, 2);

    loadBank();
    EXPECT_EQ(source("bank/sfx0").clip.get(), source("bank/sfx1").clip.get());
}

TEST_F(AudioTest, SixteenBitSamplesArriveAsWrittenAndLongClipsDecodeOnFirstUse) {
    // Written as shorts: a detour through floats would turn -32768 into -32767.
    const std::vector<int16_t> written = {-32768, -1, 0, 1, 12345, 32767};
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 8000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open((dir / "audio/exact.wav").string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr);
    sf_write_short(sf, written.data(), static_cast<sf_count_t>(written.size()));
    sf_close(sf);
    ContentRoot content(dir);
    auto exact = AudioClip::load(content, "audio/exact.wav");
    EXPECT_TRUE(exact->decoded());
    EXPECT_EQ(exact->samples(), written);

    // Six seconds: music. Its length is known at once; its samples wait for a device.
    writeSound(dir / "audio/long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 48000);
    auto music = AudioClip::load(content, "audio/long.wav");
    EXPECT_FALSE(music->decoded());
    EXPECT_NEAR(music->length(), 6.0, 1e-9);
    EXPECT_EQ(music->samples().size(), 2u * 48000);
    EXPECT_NEAR(music->samples()[0], -16384, 2);
    EXPECT_EQ(music->problem(), "");

    // One whose data goes bad after it loaded plays silence, and says so once.
    rt->load(R"({"objects": [{"id": "bgm", "components": [
        {"type": "AudioSource", "clip": "audio/long.wav"}]}]})");
    std::ofstream(dir / "audio/long.wav", std::ios::trunc) << "gone";
    AudioClip& clip = *source("bgm").clip.get();
    EXPECT_FALSE(clip.decoded());
    EXPECT_TRUE(clip.samples().empty());
    EXPECT_NE(clip.problem().find("audio/long.wav: cannot read the audio clip"), std::string::npos);
    source("bgm").Play();
    source("bgm").Play();
    EXPECT_EQ((*rt)->log().count("audio: " + clip.problem()), 1u);
}

TEST_F(AudioTest, BadClipsAreErrorsNamingTheFileAndField) {
    std::ofstream(dir / "audio/text.wav") << "not a sound";
    writeSound(dir / "audio/surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 8000, 80);
    struct Case {
        const char* clip;
        const char* message;
    } cases[] = {
        {"audio/missing.wav", "audio/missing.wav: file not found"},
        {"audio/text.wav", "audio/text.wav: cannot read the audio clip"},
        {"audio/surround.wav", "audio/surround.wav: audio clips must be mono or stereo"},
        {"../outside.wav", "../outside.wav"},
    };
    for (const Case& c : cases) {
        std::string scene = std::string(R"({"objects": [{"id": "s", "components": [)") +
                            R"({"type": "AudioSource", "clip": ")" + c.clip + R"("}]}]})";
        try {
            rt->load(scene);
            ADD_FAILURE() << c.clip << " loaded";
        } catch (const DataError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_NE(what.find("Test.json"), std::string::npos) << what;
            EXPECT_NE(what.find("clip"), std::string::npos) << what;
        }
    }
}

// What a real device would play, rendered into memory through OpenAL's loopback device.
TEST(OpenAlBackendTest, LoopbackDeviceSoundsThePlayedClipAtItsVolumeAndPitch) {
    std::string why;
    auto al = OpenAlBackend::openLoopback(8000, &why);
    if (!al) GTEST_SKIP() << why;
    std::vector<int16_t> samples(800);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 8) % 2 ? 16000 : -16000;
    AudioClip clip("beep", samples, 1, 8000);

    std::vector<float> out(2 * 200);
    auto peak = [&](int frames) {
        out.assign(2 * frames, 0);
        al->render(out.data(), frames);
        float p = 0;
        for (float v : out) p = std::max(p, std::fabs(v));
        return p;
    };

    VoiceId v = al->createVoice();
    ASSERT_NE(v, 0u);
    EXPECT_FALSE(al->isPlaying(v));
    al->play(v, clip, {1.0f, 1.0f, false});
    const float full = peak(200);
    EXPECT_GT(full, 0.2f);
    EXPECT_TRUE(al->isPlaying(v));
    al->stop(v);
    EXPECT_FALSE(al->isPlaying(v));
    EXPECT_LT(peak(200), 1e-4f);

    al->play(v, clip, {0.25f, 1.0f, false});
    EXPECT_NEAR(peak(200), full * 0.25f, full * 0.05f);

    // 800 frames of clip: at pitch 2 it is over after 400 rendered frames.
    al->play(v, clip, {1.0f, 2.0f, false});
    peak(300);
    EXPECT_TRUE(al->isPlaying(v));
    peak(200);
    EXPECT_FALSE(al->isPlaying(v));

    // Looping keeps it going; clip buffers outlive nothing they depend on.
    al->play(v, clip, {1.0f, 1.0f, true});
    peak(2000);
    EXPECT_TRUE(al->isPlaying(v));
    al->destroyVoice(v);
    EXPECT_FALSE(al->isPlaying(v));
}

}  // namespace
}  // namespace gh
