#include "engine/audio/SndfileDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace gh {

std::unique_ptr<SndfileDecoder> SndfileDecoder::open(const std::string& file,
                                                     std::string& problem) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        problem = sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<SndfileDecoder> d(new SndfileDecoder);
    d->file_ = f;
    d->format_ = info.format;
    d->channels_ = info.channels;
    d->sampleRate_ = info.samplerate;
    d->frames_ = info.frames;
    return d;
}

SndfileDecoder::~SndfileDecoder() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

bool SndfileDecoder::decode(std::vector<int16_t>& out) {
    SNDFILE* f = static_cast<SNDFILE*>(file_);
    if (frames_ < 0 || channels_ < 1) return false;
    out.assign(static_cast<size_t>(frames_) * channels_, 0);
    sf_count_t got = 0;
    if ((format_ & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
        // Already what the device takes: read as it is.
        got = sf_readf_short(f, out.data(), frames_);
    } else {
        // Every other format as -1..1 floats (libsndfile's normalised read), converted here:
        // its float-to-short scaling would stretch quiet float files to full scale.
        std::vector<float> data(out.size());
        got = sf_readf_float(f, data.data(), frames_);
        for (size_t i = 0; i < data.size(); ++i)
            out[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    }
    if (got < 0) return false;
    out.resize(static_cast<size_t>(got) * channels_);
    return true;
}

}  // namespace gh
