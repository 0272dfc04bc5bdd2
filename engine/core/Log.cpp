/*
 * Keeps recent log messages in memory and, while echo is on, prints each to standard error.
 * Searches see only the entries still held.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace gh {

void Log::write(LogLevel level, std::string_view text) {
    // Bounded so a message logged every frame cannot grow without end in a long session.
    constexpr size_t kMaxEntries = 10000;
    // Dropping 1000 at once spares shifting the whole vector on every message: at 10000 entries,
    // 9000 remain and the new one makes 9001.
    if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin(), entries_.begin() + 1000);
    entries_.push_back({level, std::string(text)});
    if (echo_) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        // The length is passed because a string_view need not end in a null.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t Log::count(std::string_view exactText) const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.text == exactText;
    return n;
}

}  // namespace gh
