#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace gh {

enum class LogLevel { Info, Warning, Error };

// The debug log: plain text to standard error, with an in-memory copy for tests and the dump.
class Log {
  public:
    struct Entry {
        LogLevel level;
        std::string text;
    };

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warn(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<Entry>& entries() const { return entries_; }
    bool contains(std::string_view fragment) const;
    size_t count(std::string_view exactText) const;
    void clear() { entries_.clear(); }
    // Tests keep standard error quiet; the copy is kept either way.
    void setEcho(bool echo) { echo_ = echo; }

  private:
    std::vector<Entry> entries_;
    bool echo_ = true;
};

}  // namespace gh
