/*
 * Checks the start-up timing line, first on the trace object with made-up times and then as the
 * program prints it to stderr. The launch time arrives as text in an environment variable, phases
 * are marked one after another, and the line gives each phase's length and the total.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Program.h"
#include "engine/app/StartupTrace.h"
#include "tests/support/ProgramFolder.h"

using namespace gh;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Decimal nanoseconds since the clock's epoch, the form in which the variable carries the launch
// time.
std::string nanos(StartupTrace::Clock::time_point t) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

}  // namespace

// The variable's value is the launch only when it is a recent time of the same clock; anything
// else measures from main rather than print a nonsense phase.
TEST(StartupTrace, MeasuresFromLaunchOnlyForARecentTime) {
    // All times derive from this one reading, so the expected figures are exact: a launch 12.3 ms
    // earlier plus a scene marked 2 ms later gives 14.3 ms.
    const auto now = StartupTrace::Clock::now();
    struct Case {
        std::string value;
        std::string expect;
    } cases[] = {
        {nanos(now - 12300us), "gemhop: start-up: main 12.3 ms, scene 2.0 ms; 14.3 ms from launch"},
        {"1", "gemhop: start-up: scene 2.0 ms; 2.0 ms from main"},
        {"", "gemhop: start-up: scene 2.0 ms; 2.0 ms from main"},
        {"12ms", "gemhop: start-up: scene 2.0 ms; 2.0 ms from main"},
        {nanos(now + 1s), "gemhop: start-up: scene 2.0 ms; 2.0 ms from main"},
        {nanos(now - 2min), "gemhop: start-up: scene 2.0 ms; 2.0 ms from main"},
    };
    for (const Case& c : cases) {
        StartupTrace trace(c.value.c_str(), now);
        trace.mark("scene", now + 2ms);
        EXPECT_EQ(trace.line(), c.expect) << c.value;
    }
    // Null means the variable is not set and turns the trace off, unlike the empty string above,
    // which still gives a line measured from main.
    StartupTrace off(nullptr, now);
    off.mark("scene", now + 2ms);
    EXPECT_FALSE(off.on());
    EXPECT_EQ(off.line(), "");
}

// The program prints the line once, after its first frame, and nothing without the variable.
TEST(StartupTrace, TheProgramPrintsItsPhasesOnceAfterTheFirstFrame) {
    const gh::test::ProgramFolder folder("startup-trace");
    ProgramOptions o = folder.options();
    // More than one frame, so that a line printed on each frame would be found twice.
    o.frames = 3;

    ::testing::internal::CaptureStderr();
    ASSERT_EQ(runProgram(o, {}), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("start-up"), std::string::npos);

    setenv(StartupTrace::kVariable, nanos(StartupTrace::Clock::now()).c_str(), 1);
    ::testing::internal::CaptureStderr();
    const int status = runProgram(o, {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Unset before the first ASSERT, which returns on failure and would leave the variable set for
    // later tests in this process.
    unsetenv(StartupTrace::kVariable);
    ASSERT_EQ(status, 0);
    const size_t at = err.find("gemhop: start-up: main ");
    ASSERT_NE(at, std::string::npos) << err;
    // The word starts 8 characters after `at`, so searching from 10 skips this match and finds
    // only a second line.
    EXPECT_EQ(err.find("start-up", at + 10), std::string::npos) << err;
    size_t last = at;
    for (const char* phase : {" ms, settings ", " ms, runtime ", " ms, scene ", " ms, first frame ",
                              " ms from launch\n"}) {
        const size_t next = err.find(phase, last);
        EXPECT_NE(next, std::string::npos) << phase << " in " << err;
        // Each search starts where the previous phase was found, so the phases must also appear in
        // this order.
        last = next;
    }
}
