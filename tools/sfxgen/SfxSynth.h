#pragma once

#include <vector>

#include "tools/sfxgen/SfxPatch.h"

namespace gemhop::tools {

// Renders a sound-effect patch to mono samples at `sampleRate`.
class SfxSynth {
  public:
    static std::vector<float> render(const SfxPatch& patch, double sampleRate);
    // Adds one layer into `out` from sample `offset`, scaled by `gain`; grows `out` as needed.
    static void renderLayer(const SfxLayer& layer, double sampleRate, double gain,
                            std::vector<float>& out, size_t offset);
};

}  // namespace gemhop::tools
