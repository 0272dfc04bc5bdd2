/*
 * Squeezes samples into range, converts them to 16 bits and saves them through libsndfile under a
 * temporary name that becomes the real one at the end.
 */
#include "tools/sfxgen/WavWriter.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <sndfile.h>

namespace gemhop::tools {

double WavWriter::limit(double x) {
    const double knee = 0.8;
    double a = std::abs(x);
    if (a <= knee) return x;
    // The curve leaves the knee with slope 1, so there is no corner: 1.0 becomes 0.8 + 0.2 *
    // tanh(1), about 0.95. The result is at most 1 in size, so 32767 times it fits an int16_t.
    double y = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
    return x < 0 ? -y : y;
}

void WavWriter::write(const std::filesystem::path& path, const std::vector<float>& samples,
                      int sampleRate) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(limit(samples[i]) * 32767.0));

    // Write beside the target and rename, so a failed run never leaves half a file behind.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temp = path;
    temp += ".tmp";
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
    sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closing finishes the header and can fail too, so the rename waits for its result.
    int closed = sf_close(file);
    if (written != static_cast<sf_count_t>(pcm.size()) || closed != 0)
        throw std::runtime_error(path.string() + ": cannot write the sound");
    std::filesystem::rename(temp, path);
}

}  // namespace gemhop::tools
