// gemhop-sfxgen: renders a sound-effect source (.sfx) to a 16-bit mono 44.1 kHz WAV, or a music
// score (.score) to a WAV or an Ogg Vorbis file at its own rate. Formats: tools/README.md.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/common/TextSource.h"
#include "tools/sfxgen/OggWriter.h"
#include "tools/sfxgen/ScoreParser.h"
#include "tools/sfxgen/ScoreRenderer.h"
#include "tools/sfxgen/SfxParser.h"
#include "tools/sfxgen/SfxSynth.h"
#include "tools/sfxgen/WavWriter.h"

int main(int argc, char** argv) {
    using namespace gemhop::tools;
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: gemhop-sfxgen <source.sfx|source.score> <output.wav|output.ogg>\n");
        return 2;
    }
    try {
        const std::filesystem::path source = argv[1];
        const std::string ext = source.extension().string();
        if (ext != ".sfx" && ext != ".score")
            throw std::runtime_error(source.string() + ": expected a .sfx or .score file");
        TextSource text = TextSource::load(source);
        if (ext == ".sfx") {
            WavWriter::write(argv[2],
                             SfxSynth::render(SfxParser::parse(text), WavWriter::kSampleRate));
        } else {
            const Score score = ScoreParser(text).parse();
            const std::filesystem::path out = argv[2];
            const std::string want = score.ogg ? ".ogg" : ".wav";
            if (out.extension() != want)
                text.fail(score.formatLine,
                          "writes a " + want + " file, not '" + out.filename().string() + "'");
            std::vector<float> samples = ScoreRenderer::render(score, score.sampleRate);
            if (score.ogg)
                OggWriter::write(out, samples, score.sampleRate);
            else
                WavWriter::write(out, samples, score.sampleRate);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
