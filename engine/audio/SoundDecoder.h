#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

// Reads a sound file into 16-bit interleaved samples. The desktop build reads through
// libsndfile; a build without it (the browser's) reads WAV and Ogg Vorbis with the built-in
// reader (WavOggDecoder), which is all the game's own sounds use.
class SoundDecoder {
  public:
    virtual ~SoundDecoder() = default;

    // The reader this build uses; null with `problem` set when the file cannot be opened.
    static std::unique_ptr<SoundDecoder> open(const std::string& file, std::string& problem);

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    virtual int64_t frames() const = 0;
    // Every sample from the start; false when the file cannot be decoded.
    virtual bool decode(std::vector<int16_t>& out) = 0;
};

}  // namespace gh
