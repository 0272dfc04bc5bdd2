/*
 * Loads a content file into a clip in one of two ways. Short clips are decoded at once; long ones
 * keep their file path and the header's figures. Such a clip is read later, either piecewise
 * through openStream() or whole through samples(), and since load() has returned by then, a
 * failure is left in problem_ instead of thrown.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <stdexcept>

#include "engine/audio/SoundDecoder.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"

namespace gh {

AudioClip::AudioClip(std::string path, std::vector<int16_t> samples, int channels, int sampleRate)
    : path_(std::move(path)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(0) {
    if (channels_ < 1 || channels_ > 2 || sampleRate_ <= 0)
        throw std::invalid_argument(path_ + ": an audio clip is mono or stereo at a positive rate");
    // Runs after the channel check, which rules out division by zero. An incomplete last frame is
    // not counted: 5 stereo samples make 2 frames.
    frames_ = static_cast<int64_t>(samples_.size()) / channels_;
}

// Checks nothing itself; load() has already verified the channels, rate and frame count.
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
    std::string problem;
    std::unique_ptr<SoundDecoder> sound = SoundDecoder::open(file, problem);
    if (!sound) throw DataError(path + ": cannot read the audio clip (" + problem + ")");
    const int channels = sound->channels();
    if (channels != 1 && channels != 2)
        throw DataError(path + ": audio clips must be mono or stereo, this one has " +
                        std::to_string(channels) + " channels");
    const int rate = sound->sampleRate();
    if (rate <= 0) throw DataError(path + ": audio clip has no sample rate");
    // Ten minutes of stereo at 48 kHz is far more than any sound of the game needs.
    constexpr int64_t kMaxFrames = 10 * 60 * 48000;
    const int64_t frames = sound->frames();
    if (frames < 0 || frames > kMaxFrames) throw DataError(path + ": audio clip is too long");

    // At 48 kHz the limit is 240000 frames: a clip of exactly that many still decodes here, one
    // frame more is deferred. The private constructor is out of reach of make_shared, hence the
    // plain new.
    if (static_cast<double>(frames) > kDecodeLaterSeconds * rate)
        return std::shared_ptr<AudioClip>(new AudioClip(path, file, channels, rate, frames));
    std::vector<int16_t> samples;
    if (!sound->decode(samples)) throw DataError(path + ": cannot decode the audio clip");
    return std::make_shared<AudioClip>(path, std::move(samples), channels, rate);
}

std::unique_ptr<SoundDecoder> AudioClip::openStream() const {
    // Only what is still a regular file: a FIFO put in its place would block.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) {
        problem_ = path_ + ": cannot read the audio clip (no longer a file)";
        return nullptr;
    }
    std::string problem;
    std::unique_ptr<SoundDecoder> sound = SoundDecoder::open(file_, problem);
    if (!sound) {
        problem_ = path_ + ": cannot read the audio clip (" + problem + ")";
        return nullptr;
    }
    // The clip goes on reporting the channels and rate found at load, so a file replaced since by
    // one of another format is refused.
    if (sound->channels() != channels_ || sound->sampleRate() != sampleRate_) {
        problem_ = path_ + ": cannot decode the audio clip";
        return nullptr;
    }
    return sound;
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (decoded_) return samples_;
    // Set before the attempt, so a failed decode is not tried again on every call. From here on
    // streams() is false, while frames() and length() keep the header's figures.
    decoded_ = true;
    std::unique_ptr<SoundDecoder> sound = openStream();
    if (sound && !sound->decode(samples_)) {
        // Drops whatever a failed decode left behind, so callers see all of the sound or none.
        samples_.clear();
        problem_ = path_ + ": cannot decode the audio clip";
    }
    return samples_;
}

}  // namespace gh
