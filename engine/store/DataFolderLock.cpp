#include "engine/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace gh {

namespace fs = std::filesystem;

namespace {

std::string errnoText() {
    return std::generic_category().message(errno);
}

void ensureFolder(const fs::path& dir) {
    if (dir.empty()) throw StoreError("data folder is not set");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw StoreError("cannot create data folder " + dir.string() + ": " + ec.message());
    if (!fs::is_directory(dir, ec)) {
        throw StoreError("data folder " + dir.string() + " is not a folder");
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        throw StoreError("data folder " + dir.string() + " is not writable: " + errnoText());
    }
}

// The holder writes its process id into the lock file; only ever shown in a message.
std::string holderOf(int fd) {
    char text[24] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string pid(text, static_cast<size_t>(n));
    if (pid.find_first_not_of("0123456789") != std::string::npos) return {};
    return pid;
}

}  // namespace

DataFolderLock DataFolderLock::acquire(const fs::path& dir) {
    ensureFolder(dir);
    const fs::path file = dir / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) throw StoreError("cannot open the lock file " + file.string() + ": " + errnoText());
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int error = errno;
        std::string holder = error == EWOULDBLOCK ? holderOf(fd) : std::string();
        ::close(fd);
        if (error == EWOULDBLOCK) {
            throw DataFolderInUse("another Gemhop is already running with data folder " +
                                  dir.string() +
                                  (holder.empty() ? std::string() : " (process " + holder + ")"));
        }
        throw StoreError("cannot lock the data folder " + dir.string() + ": " +
                         std::generic_category().message(error));
    }
    // The lock file itself stays: removing it would let a second game lock a new file while
    // the first still holds the old one.
    const std::string pid = std::to_string(::getpid());
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // Only the message of a second game uses it; the lock holds without it.
    }
    return DataFolderLock(dir, fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : dir_(std::move(other.dir_)), fd_(other.fd_) {
    other.fd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        dir_ = std::move(other.dir_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // drops the lock (unless a forked child still shares it)
}

}  // namespace gh
