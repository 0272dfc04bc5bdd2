#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gh {

namespace {

[[noreturn]] void failErrno(const std::string& name, int err) {
    if (err == ENOENT || err == ENOTDIR) throw FileNotFound(name + ": file not found");
    throw DataError(name + ": cannot be read (" + std::strerror(err) + ")");
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

void checkStat(const struct stat& st, const std::string& name, std::uintmax_t limit) {
    if (!S_ISREG(st.st_mode))
        throw DataError(name + ": is " + kindOf(st.st_mode) + ", not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > limit)
        throw DataError(name + ": file too large (" + std::to_string(st.st_size) +
                        " bytes; the limit is " + std::to_string(limit) + ")");
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a regular file for reading. The type is checked before opening, and again on what
// was opened: a FIFO swapped in between would otherwise block the read (O_NONBLOCK keeps the
// open itself from blocking). Opening also shows that the file can be read at all.
void openChecked(Fd& in, const std::filesystem::path& file, const std::string& name,
                 std::uintmax_t limit, struct stat& st) {
    if (::stat(file.c_str(), &st) != 0) failErrno(name, errno);
    checkStat(st, name, limit);
    in.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in.fd < 0) failErrno(name, errno);
    if (::fstat(in.fd, &st) != 0) failErrno(name, errno);
    checkStat(st, name, limit);
}

}  // namespace

void checkRegularFile(const std::filesystem::path& file, const std::string& name,
                      std::uintmax_t limit) {
    Fd in{-1};
    struct stat st {};
    openChecked(in, file, name, limit, st);
}

std::string readRegularFile(const std::filesystem::path& file, const std::string& name,
                            std::uintmax_t limit) {
    Fd in{-1};
    struct stat st {};
    openChecked(in, file, name, limit, st);

    std::string out;
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            failErrno(name, errno);
        }
        if (n == 0) break;
        // A file that grows while read is held to the same limit.
        if (out.size() + static_cast<size_t>(n) > limit)
            throw DataError(name + ": file too large (the limit is " + std::to_string(limit) +
                            " bytes)");
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

}  // namespace gh
