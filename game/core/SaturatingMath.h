#pragma once
#include <climits>

namespace gemhop {

// a + b, held at INT_MAX / INT_MIN instead of overflowing (stored counters are 32-bit and a
// long-lived save may add up for years).
constexpr int saturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

}  // namespace gemhop
