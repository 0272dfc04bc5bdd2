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
    bool exists(const std::string& contentPath) const;
    // Reads a whole file; throws DataError naming the path when it cannot.
    std::string readText(const std::string& contentPath) const;
    // Joins a path relative to the folder of another content path ("maps/a.tmj" + "../x").
    static std::string sibling(const std::string& contentPath, const std::string& relative);

  private:
    std::filesystem::path dir_;
};

}  // namespace gh
