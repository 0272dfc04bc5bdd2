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
    int64_t read(int16_t* out, int64_t frames) override;
    // Opens the file again: a fresh start decodes what the first one did, where a seek in a
    // compressed stream might not land on the same sample.
    bool rewind() override;

  private:
    SndfileDecoder() = default;
    std::string path_;
    void* file_ = nullptr;       // SNDFILE*; kept out of the header
    std::vector<float> floats_;  // read() converts through these
    int format_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
};

}  // namespace gh
