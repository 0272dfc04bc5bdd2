/*
 * Turns palette lines into a map from one-character keys to colours. The constructor reserves '.',
 * and define makes every check before it inserts, so a rejected line leaves the map as it was. It
 * relies on source.fail not returning, since the code after each check uses what was checked.
 */
#include "tools/artgen/Palette.h"

#include <string>

#include "tools/common/TextSource.h"

namespace gemhop::tools {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Rgba> parseColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return {};
    // Alpha starts at 255, so six digits give an opaque colour: 1a1c2c becomes 26, 28, 44, 255.
    // The length is even by now, so each digit has a partner.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return {};
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}
}  // namespace

Palette::Palette() {
    _entries['.'] = Entry{Rgba{}, "", 0};
}

void Palette::define(const TextSource& source, int line, std::string_view text) {
    auto words = TextSource::words(text);
    if (words.size() < 2)
        source.fail(line, "a palette entry is a key and a colour, e.g. 'k #1a1c2c outline'");
    std::string_view key = words[0];
    if (key.size() != 1 || key[0] == '#' || key[0] < '!' || key[0] > '~')
        source.fail(line, "a palette key is one printable character other than '#', not '" +
                              std::string(key) + "'");
    if (key[0] == '.') source.fail(line, "'.' is always transparent and cannot be redefined");
    auto colour = parseColour(words[1]);
    if (!colour)
        source.fail(line, "colour '" + std::string(words[1]) +
                              "' is not hex rrggbb or rrggbbaa (e.g. #1a1c2c)");
    // The stored file and line let the message point to the first definition, which may be in
    // another source.
    auto it = _entries.find(key[0]);
    if (it != _entries.end())
        source.fail(line, "palette key '" + std::string(key) + "' is already defined at " +
                              it->second.file + ":" + std::to_string(it->second.line));
    _entries[key[0]] = Entry{*colour, source.name(), line};
}

std::optional<Rgba> Palette::find(char key) const {
    // An undefined key gives no value, unlike '.', which gives a transparent colour.
    auto it = _entries.find(key);
    if (it == _entries.end()) return {};
    return it->second.colour;
}

}  // namespace gemhop::tools
