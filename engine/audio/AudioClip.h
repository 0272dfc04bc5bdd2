#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

class ContentRoot;

// A decoded sound: 16-bit interleaved samples, mono or stereo. Loaded once per scene from a
// content path ("audio/sfx_10_jump.wav"); WAV, OGG and whatever else libsndfile reads.
class AudioClip {
  public:
    // What a sound device made of the samples (an OpenAL buffer); freed with the clip.
    class DeviceBuffer {
      public:
        virtual ~DeviceBuffer() = default;
    };

    AudioClip(std::string path, std::vector<int16_t> samples, int channels, int sampleRate);

    // Decodes a content file; throws DataError naming the path when it cannot.
    static std::shared_ptr<AudioClip> load(const ContentRoot& content, const std::string& path);

    const std::string& path() const { return path_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }

    // Filled lazily by the backend on the first play; the clip itself stays immutable.
    DeviceBuffer* deviceBuffer() const { return device_.get(); }
    void setDeviceBuffer(std::unique_ptr<DeviceBuffer> b) const { device_ = std::move(b); }

  private:
    std::string path_;
    std::vector<int16_t> samples_;
    int channels_;
    int sampleRate_;
    mutable std::unique_ptr<DeviceBuffer> device_;
};

}  // namespace gh
