#include "engine/audio/SndfileDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace gh {

namespace {

// libsndfile's own float-to-short scaling would stretch quiet float files to full scale.
int16_t toShort(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::unique_ptr<SndfileDecoder> SndfileDecoder::open(const std::string& file,
                                                     std::string& problem) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        problem = sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<SndfileDecoder> d(new SndfileDecoder);
    d->path_ = file;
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
    if (!f || frames_ < 0 || channels_ < 1) return false;
    out.assign(static_cast<size_t>(frames_) * channels_, 0);
    sf_count_t got = 0;
    if ((format_ & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
        // Already what the device takes: read as it is.
        got = sf_readf_short(f, out.data(), frames_);
    } else {
        // Every other format as -1..1 floats (libsndfile's normalised read), converted here.
        std::vector<float> data(out.size());
        got = sf_readf_float(f, data.data(), frames_);
        for (size_t i = 0; i < data.size(); ++i) out[i] = toShort(data[i]);
    }
    if (got < 0) return false;
    out.resize(static_cast<size_t>(got) * channels_);
    return true;
}

int64_t SndfileDecoder::read(int16_t* out, int64_t frames) {
    SNDFILE* f = static_cast<SNDFILE*>(file_);
    if (!f || channels_ < 1) return -1;
    if (frames <= 0) return 0;
    // As decode() reads: the same conversion, so the pieces join into the same samples.
    if ((format_ & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
        const sf_count_t got = sf_readf_short(f, out, frames);
        return got < 0 ? -1 : got;
    }
    floats_.resize(static_cast<size_t>(frames) * channels_);
    const sf_count_t got = sf_readf_float(f, floats_.data(), frames);
    if (got < 0) return -1;
    for (size_t i = 0; i < static_cast<size_t>(got) * channels_; ++i) out[i] = toShort(floats_[i]);
    return got;
}

bool SndfileDecoder::rewind() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    SF_INFO info{};
    file_ = sf_open(path_.c_str(), SFM_READ, &info);
    // Only the file it was: one changed under the game would not join up with what played.
    if (file_ && (info.channels != channels_ || info.format != format_)) {
        sf_close(static_cast<SNDFILE*>(file_));
        file_ = nullptr;
    }
    return file_ != nullptr;
}

}  // namespace gh
