#pragma once

#include <vector>

#include "tools/sfxgen/Score.h"

namespace gemhop::tools {

// Renders a score to mono samples. A loop is exactly its bars long, with the tails of its last
// notes and echoes folded into its start, so it plays round without a seam; a jingle runs until
// its last note has faded.
class ScoreRenderer {
  public:
    static std::vector<float> render(const Score& score, double sampleRate);
};

}  // namespace gemhop::tools
