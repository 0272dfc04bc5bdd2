#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/ContentRoot.h"
#include "tests/engine/audio/SoundFiles.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 8000;
// Longer than AudioClip::kDecodeLaterSeconds, so the clip streams.
constexpr int kFrames = kRate * 6 + 123;

// A tune rather than a square wave: a seam, a gap or a repeated piece all show in it.
void writeTune(const fs::path& file, int format, int channels) {
    test::writeSoundFile(file, format, channels, kRate, kFrames, [&](size_t i, int c) {
        const double t = static_cast<double>(i / static_cast<size_t>(channels)) / kRate;
        return static_cast<float>(0.4 * std::sin(2 * M_PI * (220 + 110 * c + 40 * t) * t) *
                                  (1 - t / 7));
    });
}

struct Heard {
    std::vector<float> out;
    std::vector<bool> playing;  // after each frame
};

// What a device makes of the clip over `frames` game frames of 1/60 s, the backend advanced
// between frames as the game's audio service does.
Heard listen(const AudioClip& clip, VoiceSettings s, int frames) {
    std::string why;
    auto al = OpenAlBackend::openLoopback(48000, &why);
    if (!al) return {};
    const VoiceId v = al->createVoice();
    al->play(v, clip, s);
    Heard h;
    std::vector<float> slice(2 * 800);
    for (int f = 0; f < frames; ++f) {
        al->render(slice.data(), 800);
        h.out.insert(h.out.end(), slice.begin(), slice.end());
        al->advance(1.0 / 60);
        h.playing.push_back(al->isPlaying(v));
    }
    return h;
}

// A streamed clip sounds exactly as the same samples in one buffer: across the joins of its
// pieces, across the loop's seam, at another pitch, and to the end of a clip that stops.
TEST(OpenAlStream, AStreamedClipSoundsAsTheWholeClipInOneBuffer) {
    if (!OpenAlBackend::openLoopback(48000, nullptr)) GTEST_SKIP() << "no loopback device";
    const fs::path dir = fs::path(::testing::TempDir()) / "openal-stream";
    fs::remove_all(dir);
    writeTune(dir / "audio/tune.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2);
    writeTune(dir / "audio/tune.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1);
    const ContentRoot content(dir);
    struct Case {
        const char* clip;
        VoiceSettings settings;
        int frames;
    } cases[] = {
        {"audio/tune.wav", {1.0f, 1.0f, true}, 60 * 13},  // two seams
        {"audio/tune.ogg", {0.5f, 1.0f, true}, 60 * 7},
        {"audio/tune.ogg", {1.0f, 1.5f, true}, 60 * 9},
        {"audio/tune.wav", {1.0f, 1.25f, false}, 60 * 6},  // over after 4.8 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        auto streamed = AudioClip::load(content, c.clip);
        ASSERT_TRUE(streamed->streams());
        auto whole = AudioClip::load(content, c.clip);
        AudioClip inOneBuffer("whole", whole->samples(), whole->channels(), whole->sampleRate());
        ASSERT_FALSE(inOneBuffer.streams());

        const Heard a = listen(*streamed, c.settings, c.frames);
        const Heard b = listen(inOneBuffer, c.settings, c.frames);
        ASSERT_EQ(a.out.size(), b.out.size());
        size_t differ = 0;
        for (size_t i = 0; i < a.out.size(); ++i)
            if (std::fabs(a.out[i] - b.out[i]) > 1e-6f) ++differ;
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(a.playing, b.playing);
        EXPECT_EQ(a.playing.back(), c.settings.loop);
        float peak = 0;
        for (float x : a.out) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.1f);
    }
    fs::remove_all(dir);
}

// A game that stalls longer than the queue lets the music run dry; it goes on when the frames
// come back, and stop() ends it for good.
TEST(OpenAlStream, MusicThatRanDryGoesOnWithTheNextFrames) {
    std::string why;
    auto al = OpenAlBackend::openLoopback(48000, &why);
    if (!al) GTEST_SKIP() << why;
    const fs::path dir = fs::path(::testing::TempDir()) / "openal-stall";
    fs::remove_all(dir);
    writeTune(dir / "audio/tune.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    auto clip = AudioClip::load(ContentRoot(dir), "audio/tune.wav");
    const VoiceId v = al->createVoice();
    al->play(v, *clip, {1.0f, 1.0f, false});
    std::vector<float> out(2 * 48000 * 3);
    al->render(out.data(), 48000 * 3);  // three seconds without a frame
    EXPECT_TRUE(al->isPlaying(v));
    auto loud = [&] {
        al->advance(1.0 / 60);
        al->render(out.data(), 800);
        float peak = 0;
        for (int i = 0; i < 2 * 800; ++i) peak = std::max(peak, std::fabs(out[i]));
        return peak;
    };
    loud();  // the frame that finds it dry starts it again
    EXPECT_GT(loud(), 0.1f);
    al->stop(v);
    EXPECT_FALSE(al->isPlaying(v));
    EXPECT_LT(loud(), 1e-4f);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gh
