/*
 * Times start-up as a chain of phases: each mark closes the phase begun by the one before, line()
 * joins them into text and report() prints that at most once. With tracing off, marks record
 * nothing and the line stays empty.
 */
#include "engine/app/StartupTrace.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/NumberFormat.h"

namespace gh {

StartupTrace StartupTrace::fromEnvironment() {
    return StartupTrace(std::getenv(kVariable), Clock::now());
}

StartupTrace::StartupTrace(const char* launch, Clock::time_point now)
    : on_(launch != nullptr), start_(now), last_(now) {
    if (!on_) return;
    int64_t ns = 0;
    const char* end = launch + std::strlen(launch);
    auto [p, ec] = std::from_chars(launch, end, ns);
    const Clock::time_point at{std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(ec == std::errc() && p == end ? ns : 0))};
    // Anything else (a 1, a time from another boot or clock) would make a nonsense phase.
    if (ec == std::errc() && p == end && at <= now && now - at < std::chrono::minutes(1)) {
        // A launch time 10 ms before now moves start_ back and adds a 10 ms "main" phase. last_
        // stays at now, so the phases still add up to the total.
        fromLaunch_ = true;
        start_ = at;
        phases_.emplace_back("main", now - at);
    }
}

void StartupTrace::mark(const char* phase, Clock::time_point now) {
    if (!on_) return;
    phases_.emplace_back(phase, now - last_);
    last_ = now;
}

// The total runs to the last mark, not to the moment of this call.
std::string StartupTrace::line() const {
    if (!on_) return {};
    auto ms = [](Clock::duration d) {
        return formatFixed(std::chrono::duration<double, std::milli>(d).count(), 1) + " ms";
    };
    std::string out = "gemhop: start-up: ";
    for (size_t i = 0; i < phases_.size(); ++i)
        out += (i ? ", " : "") + phases_[i].first + " " + ms(phases_[i].second);
    out += "; " + ms(last_ - start_) + (fromLaunch_ ? " from launch" : " from main");
    return out;
}

void StartupTrace::report() {
    if (!on_ || reported_) return;
    reported_ = true;
    std::fprintf(stderr, "%s\n", line().c_str());
}

}  // namespace gh
