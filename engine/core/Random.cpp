/*
 * Maps draws of the 64-bit engine onto float and int ranges with plain arithmetic, one draw per
 * call.
 */
#include "engine/core/Random.h"

namespace gh {

float Random::range(float lo, float hi) {
    constexpr uint64_t kSteps = 1ull << 24;  // float precision; kSteps itself maps to hi
    const uint64_t u = engine_() % (kSteps + 1);
    const double t = static_cast<double>(u) / static_cast<double>(kSteps);
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

int Random::rangeInt(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    // Widened before subtracting: INT_MIN to INT_MAX spans 2^32, too much for int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(engine_() % span));
}

}  // namespace gh
