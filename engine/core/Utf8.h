#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gh {

// The longest start of `text` of at most `maxBytes` bytes that does not end inside a UTF-8
// character (text that is not UTF-8 is cut at the byte).
std::string_view utf8Prefix(std::string_view text, size_t maxBytes);

}  // namespace gh
