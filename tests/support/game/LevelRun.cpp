/*
 * Prepares a level run on a new game and supplies the input scripts for it: reading one, cutting
 * out a stretch of time and writing the result to a file.
 */
#include "tests/support/game/LevelRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "game/core/LevelRecords.h"

namespace gemhop::test {

LevelRun::LevelRun(std::filesystem::path script, bool echo)
    : rt(GEMHOP_BUILT_CONTENT, 1, std::move(script)) {
    if (!echo) rt->log().setEcho(false);
    // Must come before the scene loads, so the level starts from the new game's records.
    LevelRecords::startNewGame(rt.store());
}

std::string readBuiltScript(const std::string& name) {
    std::ifstream in(std::filesystem::path(GEMHOP_BUILT_CONTENT) / "scripts" / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string scriptPart(const std::string& text, double from, double until, double shift) {
    std::istringstream in(text);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double t = 0;
        // Drops comments and lines that do not begin with a time, then keeps from <= t < until.
        if (line.empty() || line[0] == '#' || !(words >> t) || t < from || t >= until) continue;
        std::string rest;
        std::getline(words, rest);
        // `rest` still has its leading space: "1.5 jump" with a shift of 2 becomes "3.5 jump".
        out << t + shift << rest << "\n";
    }
    return out.str();
}

std::filesystem::path writeTestScript(const std::string& prefix, const std::string& text) {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / (prefix + "-" + test + ".input");
    std::ofstream(file) << text;
    return file;
}

}  // namespace gemhop::test
