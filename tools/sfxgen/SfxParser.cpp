/*
 * Turns the lines of a .sfx text into a patch by filling in the last layer of the list. A 'layer'
 * line appends another with default values, and numeric parameters are looked up in
 * kSfxParameters, which carries the field and range of each. Mistakes go to TextSource::fail with
 * their line number, and the code relies on that call not returning.
 */
#include "tools/sfxgen/SfxParser.h"

#include <set>
#include <string>

#include "tools/common/TextSource.h"

namespace gemhop::tools {

Wave SfxParser::wave(const TextSource& source, int line, std::string_view word) {
    if (word == "square") return Wave::Square;
    if (word == "saw") return Wave::Saw;
    if (word == "triangle") return Wave::Triangle;
    if (word == "sine") return Wave::Sine;
    if (word == "noise") return Wave::Noise;
    source.fail(line,
                "unknown wave '" + std::string(word) + "' (square, saw, triangle, sine, noise)");
}

SfxPatch SfxParser::parse(const TextSource& source) {
    SfxPatch patch;
    // The first layer needs no 'layer' line, so an empty source gives one layer with its defaults.
    patch.layers.emplace_back();
    std::set<std::string_view> given;  // each parameter once per layer
    for (int n = 1; n <= source.lineCount(); ++n) {
        auto w = TextSource::wordsBeforeComment(source.line(n));
        if (w.empty()) continue;
        SfxLayer& layer = patch.layers.back();
        std::string_view key = w[0];
        if (key == "layer") {
            if (w.size() != 1) source.fail(n, "'layer' takes no value");
            patch.layers.emplace_back();
            given.clear();
            continue;
        }
        if (w.size() != 2)
            source.fail(n, "a line reads '<parameter> <value>', e.g. 'frequency 440'");
        if (!given.insert(key).second)
            source.fail(n, TextSource::quote(key) + " is given twice in this layer");
        if (key == "wave") {
            layer.wave = wave(source, n, w[1]);
            continue;
        }
        if (key == "seed") {
            layer.seed = static_cast<uint32_t>(source.integer(n, w[1], "seed", 0, 2147483647));
            continue;
        }
        bool found = false;
        for (const SfxParameter& p : kSfxParameters) {
            if (p.name == key) {
                // The field is a pointer to member, so a new numeric parameter needs only a member
                // and a row in the table.
                layer.*p.field = source.number(n, w[1], p.name, p.min, p.max);
                found = true;
                break;
            }
        }
        if (!found) {
            std::string known = "wave, seed";
            for (const SfxParameter& p : kSfxParameters) known += ", " + std::string(p.name);
            source.fail(n, "unknown parameter '" + std::string(key) + "' (known: " + known + ")");
        }
    }
    for (const SfxLayer& l : patch.layers)
        if (l.attack + l.sustain + l.decay <= 0)
            source.fail(0, "a layer has no length: give it an attack, sustain or decay");
    return patch;
}

}  // namespace gemhop::tools
