#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/DataError.h"

namespace gh {

// Nothing at the path (callers may add where they looked).
class FileNotFound : public DataError {
  public:
    using DataError::DataError;
};

// The most a reader takes from one file. Real content is far below it (the largest map and
// scene are a few tens of kilobytes); a stray huge file fails at once instead of filling memory.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

// Reads a whole regular file. Errors are DataErrors that start with `name`: nothing there
// (FileNotFound), not a regular file (a folder, FIFO or device is never opened, so nothing blocks),
// not readable (with the system's reason: permission, a loop of links, a name too long), or larger
// than `limit`.
std::string readRegularFile(const std::filesystem::path& file, const std::string& name,
                            std::uintmax_t limit = kMaxFileBytes);

// The same checks without reading, for libraries that open a file themselves.
void checkRegularFile(const std::filesystem::path& file, const std::string& name,
                      std::uintmax_t limit = kMaxFileBytes);

}  // namespace gh
