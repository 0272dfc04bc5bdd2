#pragma once
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace gh::test {

// Writes `frames` frames of a sound file with libsndfile (its folder made first), each sample
// from `sample(index, channel)`, where `index` counts samples across the channels.
template <class F>
void writeSoundFile(const std::filesystem::path& file, int format, int channels, int rate,
                    int frames, F sample) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = sample(i, static_cast<int>(i % static_cast<size_t>(channels)));
    sf_writef_float(sf, data.data(), frames);
    sf_close(sf);
}

}  // namespace gh::test
