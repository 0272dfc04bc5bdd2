/*
 * Picks the reader at build time and gives readers a default read() and rewind() that serve pieces
 * from one full decode.
 */
#include "engine/audio/SoundDecoder.h"

#include <algorithm>

#include "engine/audio/WavOggDecoder.h"
#if GEMHOP_HAVE_SNDFILE
#include "engine/audio/SndfileDecoder.h"
#endif

namespace gh {

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::string& file, std::string& problem) {
#if GEMHOP_HAVE_SNDFILE
    return SndfileDecoder::open(file, problem);
#else
    return WavOggDecoder::open(file, problem);
#endif
}

int64_t SoundDecoder::read(int16_t* out, int64_t frames) {
    if (!decodedWhole_) {
        decodedWhole_ = true;
        if (!decode(whole_)) return -1;
    }
    const size_t width = static_cast<size_t>(std::max(this->channels(), 1));
    // Counted in frames: 10 stereo samples with readAt_ at 6 leave 4 / 2 = 2 frames.
    const size_t left = (whole_.size() - std::min(readAt_, whole_.size())) / width;
    const size_t n = std::min(left, static_cast<size_t>(std::max<int64_t>(frames, 0)));
    std::copy_n(whole_.begin() + static_cast<std::ptrdiff_t>(readAt_), n * width, out);
    readAt_ += n * width;
    return static_cast<int64_t>(n);
}

// The decoded samples are kept, so a loop costs no second decode.
bool SoundDecoder::rewind() {
    readAt_ = 0;
    return true;
}

}  // namespace gh
