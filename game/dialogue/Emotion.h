#pragma once
#include <cstdint>

#include "engine/core/FieldCodec.h"

namespace gemhop {

// How a page is said: it picks the speaker's voice. Stored in level data as its name
// ("angry") or its number; a number outside the list is kept and speaks with the normal voice.
enum class Emotion : int32_t { normal = 0, happy = 1, surprised = 2, angry = 3, sad = 4 };

}  // namespace gemhop

namespace gh {

template <>
struct FieldCodec<gemhop::Emotion> {
    static constexpr const char* valueType = "emotion";
    static void read(const Json& j, gemhop::Emotion& out, LoadContext& ctx);
    static void write(const gemhop::Emotion& v, Json& out, const Registry&);
};

}  // namespace gh
