#include "engine/core/ContentRoot.h"

#include <fstream>
#include <sstream>

#include "engine/core/DataError.h"

namespace gh {

namespace fs = std::filesystem;

fs::path ContentRoot::resolve(const std::string& contentPath) const {
    fs::path p(contentPath);
    if (contentPath.empty()) throw DataError("empty content path");
    if (p.is_absolute() || p.has_root_name())
        throw DataError("content path \"" + contentPath +
                        "\" must be relative to the content folder");
    fs::path norm = p.lexically_normal();
    if (!norm.empty() && *norm.begin() == "..")
        throw DataError("content path \"" + contentPath + "\" leaves the content folder");
    // A link inside the folder must not lead out of it either.
    fs::path full = dir_ / norm;
    std::error_code ec;
    fs::path canonRoot = fs::weakly_canonical(dir_, ec);
    fs::path canonFull = fs::weakly_canonical(full, ec);
    if (!ec) {
        auto rel = canonFull.lexically_relative(canonRoot);
        if (rel.empty() || *rel.begin() == "..")
            throw DataError("content path \"" + contentPath + "\" leaves the content folder");
    }
    return full;
}

bool ContentRoot::exists(const std::string& contentPath) const {
    try {
        return fs::is_regular_file(resolve(contentPath));
    } catch (const DataError&) {
        return false;
    }
}

std::string ContentRoot::readText(const std::string& contentPath) const {
    fs::path full = resolve(contentPath);
    std::ifstream in(full, std::ios::binary);
    if (!in) throw DataError(contentPath + ": file not found (looked in " + dir_.string() + ")");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ContentRoot::sibling(const std::string& contentPath, const std::string& relative) {
    fs::path base = fs::path(contentPath).parent_path();
    return (base / relative).lexically_normal().generic_string();
}

}  // namespace gh
