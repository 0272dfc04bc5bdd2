#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class ContentRoot;
class SoundDecoder;

// A decoded sound: 16-bit interleaved samples, mono or stereo. Loaded once per scene from a
// content path ("audio/sfx_10_jump.wav"); WAV, OGG and whatever else the build's SoundDecoder
// reads. Short clips (sound effects) decode when they load, so a broken one is a load error; long
// ones (music) only read their header then: a device plays them from their file as they sound
// (streams()), and anyone who asks for samples() has them decoded whole; a headless run does
// neither.
class AudioClip {
  public:
    // What a sound device made of the samples (an OpenAL buffer); freed with the clip.
    class DeviceBuffer {
      public:
        virtual ~DeviceBuffer() = default;
    };

    // Clips longer than this decode on first use.
    static constexpr double kDecodeLaterSeconds = 5.0;

    AudioClip(std::string path, std::vector<int16_t> samples, int channels, int sampleRate);

    // Reads a content file; throws DataError naming the path when it cannot.
    static std::shared_ptr<AudioClip> load(const ContentRoot& content, const std::string& path);

    const std::string& path() const { return path_; }
    // Decodes a clip not yet decoded; one that fails then has no samples (see problem()).
    const std::vector<int16_t>& samples() const;
    bool decoded() const { return decoded_; }
    // Why decoding on first use failed, or empty.
    const std::string& problem() const { return problem_; }
    // Not decoded yet: a device plays it through openStream() rather than samples().
    bool streams() const { return !decoded_; }
    // A reader at the clip's first frame; null, with problem() set, when the file cannot be
    // read any more.
    std::unique_ptr<SoundDecoder> openStream() const;
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }

    // Filled lazily by the backend on the first play; the clip itself stays immutable.
    DeviceBuffer* deviceBuffer() const { return device_.get(); }
    void setDeviceBuffer(std::unique_ptr<DeviceBuffer> b) const { device_ = std::move(b); }

  private:
    AudioClip(std::string path, std::string file, int channels, int sampleRate, int64_t frames);

    std::string path_;
    std::string file_;  // where to decode from later
    mutable std::vector<int16_t> samples_;
    mutable bool decoded_ = true;
    mutable std::string problem_;
    int channels_;
    int sampleRate_;
    int64_t frames_;
    mutable std::unique_ptr<DeviceBuffer> device_;
};

}  // namespace gh
