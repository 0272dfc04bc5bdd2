#pragma once

#include <filesystem>
#include <vector>

namespace gemhop::tools {

// Writes 16-bit mono PCM WAV through libsndfile. Peaks above 0.8 are eased under full scale
// rather than clipped hard, so a loud mix distorts gently.
class WavWriter {
  public:
    static constexpr int kSampleRate = 44100;

    // The easing: straight up to 0.8, then a curve that never reaches full scale.
    static double limit(double x);

    static void write(const std::filesystem::path& path, const std::vector<float>& samples,
                      int sampleRate = kSampleRate);
};

}  // namespace gemhop::tools
