/*
 * Puts a content error's place and message into its what() text, without the line when it is not
 * positive.
 */
#include "tools/common/SourceError.h"

namespace gemhop::tools {

namespace {
std::string format(const std::string& file, int line, const std::string& message) {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}
}  // namespace

// The base is built first, so format still sees file unmoved.
SourceError::SourceError(std::string file, int line, const std::string& message)
    : std::runtime_error(format(file, line, message)), _file(std::move(file)), _line(line) {}

}  // namespace gemhop::tools
