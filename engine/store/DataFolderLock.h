#pragma once
#include <filesystem>

#include "engine/store/StoreError.h"

namespace gh {

// Another process holds the data folder.
class DataFolderInUse : public StoreError {
  public:
    using StoreError::StoreError;
};

// One game per data folder: an exclusive lock on a file in the folder, held for as long as this
// object lives. The system drops it when the process ends, however it ends, so a killed game
// never leaves the folder locked. Opening a store file needs one, so that schema upgrades and
// the handling of damaged files are never done by two processes at once.
//
// The lock belongs to this open of the file: a second acquire of the same folder fails even in
// the same process. A child made by fork shares the parent's lock.
class DataFolderLock {
  public:
    static constexpr const char* kFileName = "gemhop.lock";

    // Creates the folder if missing and locks it. Throws DataFolderInUse, naming the folder, when
    // another game holds it; StoreError when the folder or its lock file cannot be made.
    static DataFolderLock acquire(const std::filesystem::path& dir);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    const std::filesystem::path& folder() const { return dir_; }

  private:
    DataFolderLock(std::filesystem::path dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
    std::filesystem::path dir_;
    int fd_ = -1;
};

}  // namespace gh
