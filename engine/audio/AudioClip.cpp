#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"

namespace gh {

AudioClip::AudioClip(std::string path, std::vector<int16_t> samples, int channels, int sampleRate)
    : path_(std::move(path)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate) {
    if (channels_ < 1 || channels_ > 2 || sampleRate_ <= 0)
        throw std::invalid_argument(path_ + ": an audio clip is mono or stereo at a positive rate");
}

std::shared_ptr<AudioClip> AudioClip::load(const ContentRoot& content, const std::string& path) {
    const std::string file = content.regularFile(path).string();
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) throw DataError(path + ": cannot read the audio clip (" + sf_strerror(nullptr) + ")");
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};

    if (info.channels != 1 && info.channels != 2)
        throw DataError(path + ": audio clips must be mono or stereo, this one has " +
                        std::to_string(info.channels) + " channels");
    if (info.samplerate <= 0) throw DataError(path + ": audio clip has no sample rate");
    // Ten minutes of stereo at 48 kHz is far more than any sound of the game needs.
    constexpr sf_count_t kMaxFrames = 10 * 60 * 48000;
    if (info.frames < 0 || info.frames > kMaxFrames)
        throw DataError(path + ": audio clip is too long");

    // Read every format as -1..1 floats (libsndfile's normalised read) and convert here:
    // its float-to-short scaling would stretch quiet float files to full scale.
    std::vector<float> data(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(sf, data.data(), info.frames);
    if (got < 0) throw DataError(path + ": cannot decode the audio clip");
    std::vector<int16_t> samples(static_cast<size_t>(got) * info.channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    return std::make_shared<AudioClip>(path, std::move(samples), info.channels, info.samplerate);
}

}  // namespace gh
