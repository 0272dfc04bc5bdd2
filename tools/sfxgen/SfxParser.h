#pragma once

#include <string_view>

#include "tools/sfxgen/SfxPatch.h"

namespace gemhop::tools {

class TextSource;

// Reads a .sfx source: "name value" lines for the first layer; 'layer' starts another.
class SfxParser {
  public:
    static SfxPatch parse(const TextSource& source);

    // square, saw, triangle, sine or noise; shared with the score's instruments.
    static Wave wave(const TextSource& source, int line, std::string_view word);
};

}  // namespace gemhop::tools
