#pragma once
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace gh {

// A file that could not be written: names the file and the reason.
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes a whole file so that it is either complete or as it was: the bytes go to a new file
// beside it, reach the disk, and are renamed over it (over what a symbolic link names, when
// the name is one). A target that exists and is not a regular file (a device, a pipe) is
// written in place, every write checked. Throws FileWriteError.
void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace gh
