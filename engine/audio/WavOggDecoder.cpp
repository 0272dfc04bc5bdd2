/*
 * Loads a whole sound file into memory, recognises it by its first bytes and turns it into 16-bit
 * samples. open() runs readWav() or readVorbis(), which only check the headers and record the
 * layout; the samples are converted when decode() is called. decode() works from the kept bytes
 * and changes none of the recorded state, so it can be repeated with the same result.
 */
#include "engine/audio/WavOggDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

// The decoder's implementation is compiled here, in the one source that uses it.
#include <stb/stb_vorbis.h>

namespace gh {

namespace {

// Ten minutes of 32-bit stereo at 48 kHz, with room for a header.
constexpr size_t kMaxFileBytes = size_t{10} * 60 * 48000 * 2 * 4 + 4096;

// Built byte by byte, so neither the machine's byte order nor the alignment of `p` matters.
uint32_t le32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The clamp keeps the result in range: 1.0 gives 32767, -1.0 gives -32767, and anything louder is
// cut to those.
int16_t fromUnit(float v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Closes the stb_vorbis handle on every way out. `v` is null when opening failed, and `bytes` must
// outlive this object, as stb_vorbis reads from it in place.
struct Vorbis {
    stb_vorbis* v;
    explicit Vorbis(const std::vector<unsigned char>& bytes) {
        int error = 0;
        v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    }
    ~Vorbis() {
        if (v) stb_vorbis_close(v);
    }
    Vorbis(const Vorbis&) = delete;
    Vorbis& operator=(const Vorbis&) = delete;
};

}  // namespace

std::unique_ptr<WavOggDecoder> WavOggDecoder::open(const std::string& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot open the file";
        return nullptr;
    }
    std::unique_ptr<WavOggDecoder> d(new WavOggDecoder);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg() gives -1 and is refused here too. The limit, 230,404,096 bytes, also keeps
    // the size within the int that stb_vorbis takes.
    if (size < 0 || static_cast<size_t>(size) > kMaxFileBytes) {
        problem = "the file is too large";
        return nullptr;
    }
    in.seekg(0);
    d->bytes_.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(d->bytes_.data()), size)) {
        problem = "cannot read the file";
        return nullptr;
    }
    // The content decides, not the file name. Anything that is not Ogg, even a file under 4 bytes,
    // goes to readWav(), which names the problem.
    const bool ok = d->bytes_.size() >= 4 && std::memcmp(d->bytes_.data(), "OggS", 4) == 0
                        ? d->readVorbis(problem)
                        : d->readWav(problem);
    return ok ? std::move(d) : nullptr;
}

bool WavOggDecoder::readWav(std::string& problem) {
    const unsigned char* b = bytes_.data();
    const size_t n = bytes_.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        problem = "not a WAV or Ogg Vorbis file";
        return false;
    }
    bool haveFormat = false;
    int tag = 0;
    // The condition guarantees a full 8-byte chunk header, so `avail` below cannot wrap under
    // zero.
    for (size_t at = 12; at + 8 <= n;) {
        const uint32_t size = le32(b + at + 4);
        const size_t body = at + 8;
        const size_t avail = n - body;
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) break;
            tag = le16(b + body);
            channels_ = le16(b + body + 2);
            // Capped so that a huge rate in the header still fits an int.
            sampleRate_ = static_cast<int>(std::min<uint32_t>(le32(b + body + 4), 1u << 30));
            bits_ = le16(b + body + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format's first bytes.
            if (tag == 0xFFFE && size >= 26) tag = le16(b + body + 24);
            haveFormat = true;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            // The sample layout is needed to measure the data, so "fmt " has to come before it.
            if (!haveFormat) break;
            dataOffset_ = body;
            dataSize_ = std::min<size_t>(size, avail);  // a cut-off file plays what it has
            if (tag == 1 && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32))
                kind_ = Kind::Pcm;
            else if (tag == 3 && bits_ == 32)
                kind_ = Kind::Float;
            else {
                problem = "unsupported WAV sample format";
                return false;
            }
            if (channels_ < 1) break;
            // Only whole frames count: 10 bytes of 16-bit stereo make 10 / 4 = 2 frames, and the
            // last 2 bytes are ignored.
            frames_ =
                static_cast<int64_t>(dataSize_ / (static_cast<size_t>(bits_ / 8) * channels_));
            return true;
        }
        if (size > avail) break;
        // A chunk of 5 bytes is followed by one byte of padding, so the next starts 6 bytes on.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    problem = "damaged WAV file";
    return false;
}

// Opens the stream only to learn its format and length; decode() opens it afresh.
bool WavOggDecoder::readVorbis(std::string& problem) {
    Vorbis v(bytes_);
    if (!v.v) {
        problem = "damaged Ogg Vorbis file";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.v);
    kind_ = Kind::Vorbis;
    channels_ = info.channels;
    sampleRate_ = static_cast<int>(info.sample_rate);
    frames_ = stb_vorbis_stream_length_in_samples(v.v);
    return true;
}

bool WavOggDecoder::decode(std::vector<int16_t>& out) {
    out.clear();
    if (channels_ < 1) return false;
    if (kind_ == Kind::Vorbis) {
        Vorbis v(bytes_);
        if (!v.v) return false;
        out.resize(static_cast<size_t>(frames_) * channels_);
        // Takes the room in samples but returns frames per channel, hence the multiplication when
        // `out` is cut to what was really decoded.
        const int got = stb_vorbis_get_samples_short_interleaved(v.v, channels_, out.data(),
                                                                 static_cast<int>(out.size()));
        out.resize(static_cast<size_t>(got) * channels_);
        return true;
    }
    const unsigned char* p = bytes_.data() + dataOffset_;
    const size_t count = static_cast<size_t>(frames_) * channels_;
    out.resize(count);
    const int width = bits_ / 8;
    for (size_t i = 0; i < count; ++i, p += width) {
        if (kind_ == Kind::Float) {
            float f;
            const uint32_t u = le32(p);
            std::memcpy(&f, &u, sizeof f);
            // A NaN or infinity becomes silence, since it has no meaningful 16-bit value.
            out[i] = fromUnit(std::isfinite(f) ? f : 0.0f);
        } else if (bits_ == 16) {
            out[i] = static_cast<int16_t>(le16(p));
        } else if (bits_ == 8) {
            out[i] = fromUnit((p[0] - 128) / 128.0f);  // 8-bit WAV is unsigned
        } else if (bits_ == 24) {
            // The three bytes go into the top of the word and are shifted back down to spread the
            // sign: 00 00 80 becomes -8388608, which is -1.0 after the division.
            const int32_t v = static_cast<int32_t>(uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 |
                                                   uint32_t{p[2]} << 24) >>
                              8;
            out[i] = fromUnit(static_cast<float>(v / 8388608.0));
        } else {
            out[i] = fromUnit(static_cast<float>(static_cast<int32_t>(le32(p)) / 2147483648.0));
        }
    }
    return true;
}

}  // namespace gh
