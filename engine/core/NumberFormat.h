#pragma once
#include <string>

namespace gh {

// A number with a fixed count of decimals for texts shown to the player ("12.50" for 12.5
// and 2), always with "." whatever the locale, an exact half rounded away from zero.
// Decimals are clamped to 0..9.
std::string formatFixed(double value, int decimals);

}  // namespace gh
