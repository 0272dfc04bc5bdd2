/*
 * Declares a decoder that keeps the whole file in memory: open() loads and checks it, decode()
 * converts from those bytes, and reading in pieces is left to the base class.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundDecoder.h"

namespace gh {

// WAV (PCM 8, 16, 24 and 32 bit, 32-bit float) and Ogg Vorbis, without libsndfile.
class WavOggDecoder : public SoundDecoder {
  public:
    static std::unique_ptr<WavOggDecoder> open(const std::string& file, std::string& problem);

    int channels() const override { return channels_; }
    int sampleRate() const override { return sampleRate_; }
    int64_t frames() const override { return frames_; }
    bool decode(std::vector<int16_t>& out) override;

  private:
    enum class Kind { Pcm, Float, Vorbis };
    bool readWav(std::string& problem);
    bool readVorbis(std::string& problem);

    std::vector<unsigned char> bytes_;
    Kind kind_ = Kind::Pcm;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frames_ = 0;
    int bits_ = 0;
    // Where the samples lie within bytes_; set by readWav() only, and unused for Vorbis.
    size_t dataOffset_ = 0;
    size_t dataSize_ = 0;
};

}  // namespace gh
