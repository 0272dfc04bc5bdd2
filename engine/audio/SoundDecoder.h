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

    // Piece by piece, for sounds played as they decode (music): up to `frames` frames from
    // where the last read ended into `out` (room for frames * channels() samples); the count
    // read, 0 at the end, -1 when the file cannot be decoded. The same samples as decode().
    // This one decodes everything at the first read; readers that can do better override it.
    virtual int64_t read(int16_t* out, int64_t frames);
    // Back to the first frame, for the next read; false when that cannot be done.
    virtual bool rewind();

  private:
    std::vector<int16_t> whole_;
    bool decodedWhole_ = false;
    size_t readAt_ = 0;
};

}  // namespace gh
