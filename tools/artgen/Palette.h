#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/artgen/Canvas.h"

namespace gemhop::tools {

class TextSource;

// One-character keys to colours. '.' is always transparent.
class Palette {
  public:
    Palette();

    // Reads "key colour [name...]" from one line of `source`; colours are rrggbb or rrggbbaa
    // in hex, with or without a leading '#'.
    void define(const TextSource& source, int line, std::string_view text);
    std::optional<Rgba> find(char key) const;

  private:
    struct Entry {
        Rgba colour;
        std::string file;  // where it was first defined, for the duplicate-key error
        int line;
    };
    std::map<char, Entry> _entries;
};

}  // namespace gemhop::tools
