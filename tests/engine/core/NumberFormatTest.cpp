#include "engine/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>
#include <tuple>

using namespace gh;

TEST(NumberFormat, FixedDecimalsWithAPointWhateverTheLocale) {
    const std::tuple<double, int, std::string> cases[] = {
        {12.5, 2, "12.50"},
        {0.126, 2, "0.13"},
        {59.999, 2, "60.00"},
        {-3.26, 1, "-3.3"},
        {7, 0, "7"},
        {1e20, 1, "100000000000000000000.0"},
        {1.6, -4, "2"},
        // An exact half goes away from zero; 2.675 is stored just below its half.
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {0.5, 0, "1"},
        {2.675, 2, "2.67"},
    };
    auto check = [&] {
        for (auto& [value, decimals, text] : cases)
            EXPECT_EQ(formatFixed(value, decimals), text) << value << " with " << decimals;
    };
    check();

    // A C++ locale whose decimal separator is a comma, as in much of Europe: streams follow
    // it, the helper does not.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    std::ostringstream stream;
    stream << 12.5;
    EXPECT_EQ(stream.str(), "12,5");  // the fixture takes effect
    check();
    std::locale::global(before);

    // The C library's locale too, where one with a comma is installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name)) continue;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 12.5);
        EXPECT_STREQ(buf, "12,5");
        check();
        std::setlocale(LC_ALL, "C");
        return;
    }
    std::setlocale(LC_ALL, "C");
    std::printf("no comma locale installed; the C library's locale is not exercised\n");
}
