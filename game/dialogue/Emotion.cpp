/*
 * Converts emotions between level data and the enum, accepting a name or a number and writing a
 * name wherever one exists.
 */
#include "game/dialogue/Emotion.h"

#include <nlohmann/json.hpp>

#include <iterator>

namespace gh {

namespace {
// Indexed by the enum's value, so the order must match Emotion: "angry" at index 3 reads as angry
// = 3.
const char* const kNames[] = {"normal", "happy", "surprised", "angry", "sad"};
}  // namespace

void FieldCodec<gemhop::Emotion>::read(const Json& j, gemhop::Emotion& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (name == kNames[i]) {
                out = static_cast<gemhop::Emotion>(i);
                return;
            }
        ctx.fail("unknown emotion \"" + name +
                 "\" (expected normal, happy, surprised, angry or sad)");
    }
    // The number is not range-checked: 7 is kept as it is, and write puts 7 back instead of a
    // name.
    int value = 0;
    FieldCodec<int>::read(j, value, ctx);
    out = static_cast<gemhop::Emotion>(value);
}

void FieldCodec<gemhop::Emotion>::write(const gemhop::Emotion& v, Json& out, const Registry&) {
    const auto i = static_cast<int32_t>(v);
    if (i >= 0 && i < static_cast<int32_t>(std::size(kNames)))
        out = kNames[i];
    else
        out = i;
}

}  // namespace gh
