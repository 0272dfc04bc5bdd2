#pragma once
#include <filesystem>
#include <string>

namespace gh {

// The folder that holds scenes, templates and assets. Asset paths in data are relative to
// it and may not leave it.
class ContentRoot {
  public:
    ContentRoot() = default;
    explicit ContentRoot(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& dir() const { return dir_; }

    // The file a content path names; throws DataError for a path that is absolute or that
    // would leave the root.
    std::filesystem::path resolve(const std::string& contentPath) const;
    // Whether anything is at the path (a file that cannot be read is there: reading it tells
    // why). Throws DataError as resolve does, so a link out of the root is never taken for
    // a missing file.
    bool exists(const std::string& contentPath) const;
    // Reads a whole regular file, up to kMaxFileBytes; throws DataError naming the path when
    // it cannot (missing, not a regular file, unreadable, too large).
    std::string readText(const std::string& contentPath) const;
    // The checked regular file a content path names, for libraries that open files themselves.
    std::filesystem::path regularFile(const std::string& contentPath) const;
    // Joins a path relative to the folder of another content path ("maps/a.tmj" + "../x").
    static std::string sibling(const std::string& contentPath, const std::string& relative);

  private:
    std::filesystem::path dir_;
    // The folder with its own links resolved, found at the first resolve: the folder is fixed
    // for a run, and every content path would otherwise walk its links again.
    mutable std::filesystem::path canonicalDir_;
};

}  // namespace gh
