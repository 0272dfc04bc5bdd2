/*
 * Replaces a file's contents through a temporary file, so that a reader opening the target finds
 * the old bytes or the new ones, not a mixture. writeFileAtomically settles the real target, fills
 * and syncs a new file in the same folder, closes it and renames it over the target. Existing
 * targets that are neither regular files nor folders go to writeInPlace instead. Both routes send
 * their bytes through writeAll and report failures as FileWriteError.
 */
#include "engine/core/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace gh {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const fs::path& file, const std::string& what, int error) {
    throw FileWriteError("cannot write " + file.string() + ": " + what + ": " +
                         std::strerror(error));
}

// Every byte, through short writes and interrupted calls; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write drops only what was accepted: if 4 of 10 bytes go out, the next pass
        // offers the last 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void writeInPlace(const fs::path& file, std::string_view bytes) {
    // Opened without waiting (a pipe nobody reads fails at once), then written waiting.
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(file, "open", errno);
    const int flags = ::fcntl(fd, F_GETFL);
    // With O_NONBLOCK still set, a full pipe would give EAGAIN, which writeAll treats as a
    // failure.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool ok = writeAll(fd, bytes);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (::close(fd) != 0 && ok) fail(file, "close", errno);
    if (!ok) fail(file, "write", error);
}

}  // namespace

void writeFileAtomically(const fs::path& name, std::string_view bytes) {
    if (name.empty()) throw FileWriteError("cannot write a file with an empty name");
    fs::path file = name;
    struct stat st {};
    // rename would replace the link itself, so the link is resolved first.
    if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path target = fs::weakly_canonical(file, ec);
        if (!ec) file = target;
    }
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode))
            throw FileWriteError("cannot write " + file.string() + ": it is a folder");
        writeInPlace(file, bytes);
        return;
    }
    // A name of our own beside the target, so the rename stays on one file system.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : ".";
    fs::path temp;
    int fd = -1;
    // O_EXCL refuses a name already taken, and the next number is tried: for a.json in process 42,
    // .a.json.42-0.tmp and then .a.json.42-1.tmp. Other errors, or a clash at attempt 100, throw.
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = dir / ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" +
                      std::to_string(attempt) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt >= 100))
            fail(file, "create " + temp.string(), errno);
    }
    const char* step = "write";
    bool ok = writeAll(fd, bytes);
    // Synced before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    if (ok) {
        step = "sync";
        ok = ::fsync(fd) == 0;
    }
    int error = errno;
    // Closed even after a failure, but an earlier error keeps its own step and reason.
    if (::close(fd) != 0 && ok) {
        step = "close";
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        step = "rename";
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        fail(file, step, error);
    }
}

}  // namespace gh
