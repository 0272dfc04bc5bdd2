#pragma once
#include <cstdint>
#include <random>

namespace gh {

// The game's one seeded generator. Draws are computed here rather than through the standard
// distributions, whose results differ between standard libraries, so a seed replays exactly.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    // Uniform float in [lo, hi], both bounds included.
    float range(float lo, float hi);
    // Uniform integer in [lo, hi], both bounds included.
    int rangeInt(int lo, int hi);
    // Uniform float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace gh
