#pragma once

#include <filesystem>
#include <vector>

namespace gemhop::tools {

// Writes mono Ogg Vorbis, eased under full scale as WavWriter does. The stream's serial number
// is fixed, so a source always encodes to the same bytes.
class OggWriter {
  public:
    static constexpr float kQuality = 0.5f;  // libvorbis' VBR scale, -0.1..1

    static void write(const std::filesystem::path& path, const std::vector<float>& samples,
                      int sampleRate);
};

}  // namespace gemhop::tools
