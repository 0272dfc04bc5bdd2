#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gh {

// The way from launch to the first frame, phase by phase, for measuring start-up: with the
// environment variable GEMHOP_STARTUP_TRACE set, the program prints one line on standard
// error when its first frame is done,
//
//   gemhop: start-up: main 10.8 ms, settings 0.6 ms, runtime 3.9 ms, scene 7.7 ms,
//   first frame 0.9 ms; 23.9 ms from launch
//
// (on one line). A value that is a steady-clock time (CLOCK_MONOTONIC, in nanoseconds) of the
// last minute is when the launcher started the program, so the first phase is the way to
// main (bench/program_start.cpp sets it so); any other value measures from main.
class StartupTrace {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kVariable = "GEMHOP_STARTUP_TRACE";

    // Off when the variable is not set.
    static StartupTrace fromEnvironment();
    // `launch`: the variable's value, or none for off.
    StartupTrace(const char* launch, Clock::time_point now);

    bool on() const { return on_; }
    // The phase that ends now.
    void mark(const char* phase) { mark(phase, Clock::now()); }
    void mark(const char* phase, Clock::time_point now);
    // The line as printed (without the newline); empty when off.
    std::string line() const;
    // Prints the line once, on the first call after the first frame's mark.
    void report();

  private:
    bool on_ = false;
    bool fromLaunch_ = false;
    bool reported_ = false;
    Clock::time_point start_;
    std::vector<std::pair<std::string, Clock::duration>> phases_;
    Clock::time_point last_;
};

}  // namespace gh
