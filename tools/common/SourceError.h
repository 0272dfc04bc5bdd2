#pragma once

#include <stdexcept>
#include <string>

namespace gemhop::tools {

// An error in a content source, reported as "file:line: message" so editors can jump to it.
// Line 0 means the file as a whole (it could not be read, or something is missing at its end).
class SourceError : public std::runtime_error {
  public:
    SourceError(std::string file, int line, const std::string& message);

    const std::string& file() const { return _file; }
    int line() const { return _line; }

  private:
    std::string _file;
    int _line;
};

}  // namespace gemhop::tools
