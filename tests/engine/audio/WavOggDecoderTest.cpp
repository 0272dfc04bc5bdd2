/*
 * Checks two sound readers, WavOggDecoder and SndfileDecoder, against each other and against
 * damaged input. Each test synthesizes its files with writeSoundFile in a scratch folder, opens
 * them by path and compares the 16-bit samples that come back. The piecewise test drives both
 * readers through the shared SoundDecoder interface, so read() and rewind() must agree with
 * decode() on either one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/SndfileDecoder.h"
#include "engine/audio/WavOggDecoder.h"
#include "tests/engine/audio/SoundFiles.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that run at once out of each other's files.
// Tests within one process share the path, so two Scratch objects must not be alive together: the
// first to go deletes the folder for both.
struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("gemhop-wavogg-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

// A rising and falling tone, so every sample differs and an off-by-one shows.
void writeTone(const fs::path& file, int format, int channels, int rate, int frames) {
    const size_t samples = static_cast<size_t>(frames) * channels;
    test::writeSoundFile(file, format, channels, rate, frames, [&](size_t i, int c) {
        // The product with 0.8f makes the division a float one; i / samples on its own would be
        // zero throughout. Loudness falls from 0.6 to about 0.12 over the file, and c shifts each
        // channel by one radian, so swapped channels differ too.
        return 0.6f * std::sin(0.05f * i + c) * (1.0f - 0.8f * i / samples);
    });
}

// The browser's reader decodes what the desktop's does, sample for sample (Vorbis within
// its decoders' rounding).
TEST(WavOggDecoder, ReadsWhatLibsndfileReads) {
    struct Case {
        const char* name;
        int format;
        int channels;
        // Largest difference allowed for any one sample, in steps of the 16-bit range.
        int tolerance;
    };
    const Case cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 0},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 0},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 0},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 0},
        {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 0},
        {"ext16.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 0},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 2},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 2},
    };
    Scratch s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = s.dir / c.name;
        writeTone(file, c.format, c.channels, 22050, 3001);
        std::string problem;
        auto ours = WavOggDecoder::open(file.string(), problem);
        ASSERT_TRUE(ours) << problem;
        auto ref = SndfileDecoder::open(file.string(), problem);
        ASSERT_TRUE(ref) << problem;
        EXPECT_EQ(ours->channels(), c.channels);
        EXPECT_EQ(ours->sampleRate(), 22050);
        EXPECT_EQ(ours->frames(), ref->frames());
        std::vector<int16_t> a, b;
        ASSERT_TRUE(ours->decode(a));
        ASSERT_TRUE(ref->decode(b));
        ASSERT_EQ(a.size(), b.size());
        int worst = 0;
        // Both operands are promoted to int before the subtraction, so even 32767 against -32768
        // gives 65535 and does not wrap.
        for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(WavOggDecoder, DamagedFilesAreNamedProblemsAndCutOnesPlayWhatTheyHave) {
    Scratch s;
    const fs::path good = s.dir / "good.wav";
    writeTone(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1000);
    std::ifstream in(good, std::ios::binary);
    // The parentheses around the first iterator matter: without them the line would declare a
    // function instead of a string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [&](const char* name, const std::string& content) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the returned path is opened.
        std::ofstream(s.dir / name, std::ios::binary) << content;
        return (s.dir / name).string();
    };
    struct Case {
        std::string file;
        const char* problem;  // empty: opens
    };
    std::string format24 = bytes;
    // The RIFF header takes 12 bytes and the head of the format chunk 8, so byte 20 is the low
    // byte of the format tag. This relies on libsndfile writing the format chunk first.
    format24[20] = 7;  // a format tag no reader here knows (mu-law)
    const Case cases[] = {
        {write("empty.wav", ""), "not a WAV or Ogg Vorbis file"},
        {write("text.wav", "hello, this is not a sound"), "not a WAV or Ogg Vorbis file"},
        {write("header.wav", bytes.substr(0, 30)), "damaged WAV file"},
        {write("mulaw.wav", format24), "unsupported WAV sample format"},
        {write("cut.ogg", "OggS and then nothing"), "damaged Ogg Vorbis file"},
        {(s.dir / "missing.wav").string(), "cannot open the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string problem;
        EXPECT_FALSE(WavOggDecoder::open(c.file, problem));
        EXPECT_EQ(problem, c.problem);
    }
    // Cut inside its samples: the whole frames that are there.
    std::string problem;
    // The 1000 mono frames take 2000 bytes. Dropping 501 leaves 1499, which is 749 whole frames
    // and one stray byte, hence 1000 - 251 below, although the header still promises all 1000.
    auto cut =
        WavOggDecoder::open(write("short.wav", bytes.substr(0, bytes.size() - 501)), problem);
    ASSERT_TRUE(cut) << problem;
    std::vector<int16_t> samples;
    ASSERT_TRUE(cut->decode(samples));
    EXPECT_EQ(samples.size(), 1000u - 251u);
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// Read piece by piece (as music streams) both readers give what decoding whole gives, and a
// rewind starts again at the first frame.
TEST(SoundDecoderPieces, ReadingInPiecesGivesTheWholeDecodeAndRewindStartsOver) {
    Scratch s;
    writeTone(s.dir / "s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 5003);
    writeTone(s.dir / "mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 9001);
    for (const char* name : {"s16.wav", "mono.ogg"})
        for (bool browser : {false, true}) {
            SCOPED_TRACE(std::string(name) + (browser ? " built-in" : " libsndfile"));
            const std::string file = (s.dir / name).string();
            std::string why;
            // Each call opens a fresh reader, so decoding the whole file on one does not move the
            // position of the reader that goes piece by piece.
            auto open = [&]() -> std::unique_ptr<SoundDecoder> {
                if (browser) return WavOggDecoder::open(file, why);
                return SndfileDecoder::open(file, why);
            };
            std::vector<int16_t> whole;
            ASSERT_TRUE(open()->decode(whole));
            auto d = open();
            const int ch = d->channels();
            std::vector<int16_t> pieces, piece(1000 * ch);
            for (int round = 0; round < 2; ++round) {
                pieces.clear();
                int64_t got = 0;
                // read() counts frames while the vector counts samples, hence got * ch. 5003 and
                // 9001 are not multiples of 1000, so the last piece has to be a short one. A
                // negative count would end the loop as well; the check after it accepts only a
                // clean zero.
                while ((got = d->read(piece.data(), 1000)) > 0)
                    pieces.insert(pieces.end(), piece.begin(), piece.begin() + got * ch);
                EXPECT_EQ(got, 0);
                EXPECT_EQ(pieces, whole) << "round " << round;
                ASSERT_TRUE(d->rewind());
            }
        }
}

}  // namespace
}  // namespace gh
