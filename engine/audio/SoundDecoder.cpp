#include "engine/audio/SoundDecoder.h"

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

}  // namespace gh
