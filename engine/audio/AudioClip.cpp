#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"

namespace gh {

namespace {

struct SoundFile {
    SF_INFO info{};  // before f: sf_open fills it
    SNDFILE* f = nullptr;
    explicit SoundFile(const std::string& file) : f(sf_open(file.c_str(), SFM_READ, &info)) {}
    ~SoundFile() {
        if (f) sf_close(f);
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
};

// Reads every sample of an open file; false when it cannot be decoded.
bool decodeSamples(SoundFile& sf, std::vector<int16_t>& out) {
    const SF_INFO& info = sf.info;
    out.assign(static_cast<size_t>(info.frames) * info.channels, 0);
    sf_count_t got = 0;
    if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
        // Already what the device takes: read as it is.
        got = sf_readf_short(sf.f, out.data(), info.frames);
    } else {
        // Every other format as -1..1 floats (libsndfile's normalised read), converted here:
        // its float-to-short scaling would stretch quiet float files to full scale.
        std::vector<float> data(out.size());
        got = sf_readf_float(sf.f, data.data(), info.frames);
        for (size_t i = 0; i < data.size(); ++i)
            out[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    }
    if (got < 0) return false;
    out.resize(static_cast<size_t>(got) * info.channels);
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string path, std::vector<int16_t> samples, int channels, int sampleRate)
    : path_(std::move(path)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(0) {
    if (channels_ < 1 || channels_ > 2 || sampleRate_ <= 0)
        throw std::invalid_argument(path_ + ": an audio clip is mono or stereo at a positive rate");
    frames_ = static_cast<int64_t>(samples_.size()) / channels_;
}

AudioClip::AudioClip(std::string path, std::string file, int channels, int sampleRate,
                     int64_t frames)
    : path_(std::move(path)),
      file_(std::move(file)),
      decoded_(false),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(frames) {}

std::shared_ptr<AudioClip> AudioClip::load(const ContentRoot& content, const std::string& path) {
    const std::string file = content.regularFile(path).string();
    SoundFile sf(file);
    if (!sf.f)
        throw DataError(path + ": cannot read the audio clip (" + sf_strerror(nullptr) + ")");
    const SF_INFO& info = sf.info;
    if (info.channels != 1 && info.channels != 2)
        throw DataError(path + ": audio clips must be mono or stereo, this one has " +
                        std::to_string(info.channels) + " channels");
    if (info.samplerate <= 0) throw DataError(path + ": audio clip has no sample rate");
    // Ten minutes of stereo at 48 kHz is far more than any sound of the game needs.
    constexpr sf_count_t kMaxFrames = 10 * 60 * 48000;
    if (info.frames < 0 || info.frames > kMaxFrames)
        throw DataError(path + ": audio clip is too long");

    if (static_cast<double>(info.frames) > kDecodeLaterSeconds * info.samplerate)
        return std::shared_ptr<AudioClip>(
            new AudioClip(path, file, info.channels, info.samplerate, info.frames));
    std::vector<int16_t> samples;
    if (!decodeSamples(sf, samples)) throw DataError(path + ": cannot decode the audio clip");
    return std::make_shared<AudioClip>(path, std::move(samples), info.channels, info.samplerate);
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (decoded_) return samples_;
    decoded_ = true;
    // Only what is still a regular file: a FIFO put in its place would block.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) {
        problem_ = path_ + ": cannot read the audio clip (no longer a file)";
        return samples_;
    }
    SoundFile sf(file_);
    if (!sf.f) {
        problem_ = path_ + ": cannot read the audio clip (" + sf_strerror(nullptr) + ")";
    } else if (sf.info.channels != channels_ || !decodeSamples(sf, samples_)) {
        samples_.clear();
        problem_ = path_ + ": cannot decode the audio clip";
    }
    return samples_;
}

}  // namespace gh
