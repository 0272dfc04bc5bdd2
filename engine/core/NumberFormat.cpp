#include "engine/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace gh {

namespace {

constexpr int kMaxDecimals = 9;
// More digits than any double short of 2^53 needs to tell a tie from its neighbours.
constexpr int kTieDigits = 25;

// The largest double in fixed notation with every digit asked for fits.
using Buffer = char[512];

std::string_view fixed(Buffer& buf, double value, int decimals) {
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return {buf, static_cast<size_t>(r.ptr - buf)};
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    Buffer buf;
    // to_chars rounds an exact half to even (0.125 -> "0.12"); a player's time rounds half
    // away from zero, as on a calculator. Only exact halves differ, and one step away from
    // zero moves them far less than the last digit shown.
    if (std::isfinite(value) && std::fabs(value) < 0x1p53) {
        const std::string_view exact = fixed(buf, value, decimals + kTieDigits);
        const std::string_view tail = exact.substr(exact.size() - kTieDigits);
        if (tail.front() == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos)
            value = std::nextafter(value, value < 0 ? -INFINITY : INFINITY);
    }
    // to_chars ignores the locale by definition, unlike printf and streams.
    return std::string(fixed(buf, value, decimals));
}

}  // namespace gh
