#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundDecoder.h"

namespace gh {

// Whatever libsndfile reads (the desktop build's reader).
class SndfileDecoder : public SoundDecoder {
  public:
    static std::unique_ptr<SndfileDecoder> open(const std::string& file, std::string& problem);
    ~SndfileDecoder() override;
    SndfileDecoder(const SndfileDecoder&) = delete;
    SndfileDecoder& operator=(const SndfileDecoder&) = delete;

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    int64_t frames() const override { return frames_; }
    bool decode(std::vector<int16_t>& out) override;

  private:
    SndfileDecoder() = default;
    void* file_ = nullptr;  // SNDFILE*; kept out of the header
    int format_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
};

}  // namespace gh
