/*
 * Turns content paths from data into files under one root folder and refuses those that lead out
 * of it. Every lookup goes through resolve, which checks the path first as text and then with its
 * links followed. Reading and checking the file come after that, and a missing file is reported
 * with the folder searched.
 */
#include "engine/core/ContentRoot.h"

#include "engine/core/DataError.h"
#include "engine/core/FileRead.h"

namespace gh {

namespace fs = std::filesystem;

fs::path ContentRoot::resolve(const std::string& contentPath) const {
    fs::path p(contentPath);
    if (contentPath.empty()) throw DataError("empty content path");
    // A Windows path such as "C:x" has a root name without being absolute, and joining it could
    // discard the content folder.
    if (p.is_absolute() || p.has_root_name())
        throw DataError("content path \"" + contentPath +
                        "\" must be relative to the content folder");
    // Normalising moves any surplus ".." to the front, so testing the first element is enough:
    // "a/../../b" becomes "../b" and is refused, while "maps/../x.json" becomes "x.json".
    fs::path norm = p.lexically_normal();
    if (!norm.empty() && *norm.begin() == "..")
        throw DataError("content path \"" + contentPath + "\" leaves the content folder");
    // A link inside the folder must not lead out of it either.
    fs::path full = dir_ / norm;
    // Where links cannot be followed (a loop, a name too long), reading fails the same way.
    std::error_code rootEc, fullEc;
    // Kept only on success, so a failed lookup is tried again at the next call.
    if (canonicalDir_.empty()) {
        fs::path canonRoot = fs::weakly_canonical(dir_, rootEc);
        if (!rootEc) canonicalDir_ = std::move(canonRoot);
    }
    // The weak form accepts a path whose last parts do not exist, so a missing file gets through
    // here and is reported by the reader.
    fs::path canonFull = fs::weakly_canonical(full, fullEc);
    if (!rootEc && !fullEc) {
        // With the root at /c, a link to /d/x gives "../d/x" and is refused. An empty result means
        // that no relative path exists.
        auto rel = canonFull.lexically_relative(canonicalDir_);
        if (rel.empty() || *rel.begin() == "..")
            throw DataError("content path \"" + contentPath + "\" leaves the content folder");
    }
    return full;
}

bool ContentRoot::exists(const std::string& contentPath) const {
    std::error_code ec;
    // The status is that of a link itself, so a link whose target is missing still counts as
    // present.
    const fs::file_status st = fs::symlink_status(resolve(contentPath), ec);
    if (ec) return ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
    return st.type() != fs::file_type::not_found;
}

std::string ContentRoot::readText(const std::string& contentPath) const {
    try {
        return readRegularFile(resolve(contentPath), contentPath);
    } catch (const FileNotFound& e) {
        throw DataError(std::string(e.what()) + " (looked in " + dir_.string() + ")");
    }
}

fs::path ContentRoot::regularFile(const std::string& contentPath) const {
    fs::path full = resolve(contentPath);
    try {
        // Sound and images are far larger than text; the cap here only stops what is absurd.
        checkRegularFile(full, contentPath, kMaxFileBytes * 16);
    } catch (const FileNotFound& e) {
        throw DataError(std::string(e.what()) + " (looked in " + dir_.string() + ")");
    }
    return full;
}

std::string ContentRoot::sibling(const std::string& contentPath, const std::string& relative) {
    // "maps/a.tmj" with "../x" gives "maps/../x", then "x". A surplus ".." is kept, for resolve to
    // refuse.
    fs::path base = fs::path(contentPath).parent_path();
    return (base / relative).lexically_normal().generic_string();
}

}  // namespace gh
