/*
 * Converts JSON values into typed fields and writes fields back as JSON for the state dump. Each
 * read checks the JSON type before extracting the value and reports a mismatch through the load
 * context, which knows where the data came from. The code after such a check counts on ctx.fail
 * not returning. Vector and colour components given as numbers pass through the float codec, so
 * they share its range check. The small json helpers serve templates that see the JSON library
 * only as a declaration.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Runtime.h"

namespace gh {

void refToJson(const SceneObject* o, Json& out) {
    if (!o) {
        out = nullptr;
        return;
    }
    std::string path = "#";  // appended, not "#" + ...: GCC 12 warns of that (-Wrestrict)
    path += o->idPath();
    out = std::move(path);
}

bool jsonIsNull(const Json& j) {
    return j.is_null();
}
std::string jsonText(const Json& j, const char* what, LoadContext& ctx) {
    // Checked first because extracting a string from another type would raise the JSON library's
    // own exception, without the wording given here.
    if (!j.is_string()) ctx.fail(std::string("expected ") + what + ", got " + jsonTypeName(j));
    return j.get<std::string>();
}
size_t jsonArraySize(const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array, got " + jsonTypeName(j));
    return j.size();
}
const Json& jsonItem(const Json& j, size_t index) {
    // There is no bounds check on a const array, so the index must be below jsonArraySize.
    return j[index];
}
void jsonSetNull(Json& out) {
    out = nullptr;
}
void jsonSetInt(Json& out, int value) {
    out = value;
}
void jsonSetText(Json& out, const std::string& text) {
    out = text;
}
void jsonSetArray(Json& out) {
    out = Json::array();
}
Json& jsonAppend(Json& array) {
    // Any value that is not yet an array, such as the initial null, is replaced by an empty one.
    // The returned reference can be invalidated by the next append, so fill each item before
    // adding another.
    if (!array.is_array()) array = Json::array();
    return array.emplace_back();
}

std::string registeredName(LoadContext& ctx, const std::type_info& type) {
    // A type that was never registered still yields a usable phrase for the message.
    if (const TypeInfo* t = ctx.runtime().registry().find(std::type_index(type))) return t->name;
    return "component of the field's type";
}

std::string indexSegment(size_t index) {
    // Appended piece by piece: GCC 12 warns of "[" + to_string(i) + "]" (-Wrestrict).
    std::string s = "[";
    s += std::to_string(index);
    s += ']';
    return s;
}

void FieldCodec<bool>::read(const Json& j, bool& out, LoadContext& ctx) {
    // Only a JSON boolean passes; 0, 1 and "true" are refused.
    if (!j.is_boolean()) ctx.fail("expected true or false, got " + jsonTypeName(j));
    out = j.get<bool>();
}
void FieldCodec<bool>::write(const bool& v, Json& out, const Registry&) {
    out = v;
}

void FieldCodec<int>::read(const Json& j, int& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            ctx.fail("integer out of range");
        out = static_cast<int>(v);
        return;
    }
    if (j.is_number_unsigned()) ctx.fail("integer out of range");
    // A number written with a fraction part, even 2.0, is held as floating point and ends here
    // instead of being rounded.
    ctx.fail("expected an integer, got " + jsonTypeName(j));
}
void FieldCodec<int>::write(const int& v, Json& out, const Registry&) {
    out = v;
}

void FieldCodec<float>::read(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number, got " + jsonTypeName(j));
    // Read as a double so that the range can be tested before narrowing: 1e39 is a valid double
    // but exceeds the largest float, about 3.4e38.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        ctx.fail("number out of range");
    out = static_cast<float>(d);
}
void FieldCodec<float>::write(const float& v, Json& out, const Registry&) {
    out = v;
}

void FieldCodec<std::string>::read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string, got " + jsonTypeName(j));
    out = j.get<std::string>();
}
void FieldCodec<std::string>::write(const std::string& v, Json& out, const Registry&) {
    out = v;
}

void FieldCodec<Vec3>::write(const Vec3& v, Json& out, const Registry&) {
    out = Json::array({v.x, v.y, v.z});
}
void FieldCodec<Vec2>::write(const Vec2& v, Json& out, const Registry&) {
    out = Json::array({v.x, v.y});
}
void FieldCodec<Color>::write(const Color& c, Json& out, const Registry&) {
    // The dump holds four numbers whichever form the data used, so "#ff0000" comes out as [1, 0,
    // 0, 1].
    out = Json::array({c.r, c.g, c.b, c.a});
}
void FieldCodec<TemplateRef>::write(const TemplateRef& t, Json& out, const Registry&) {
    // No template is written as null, which read takes back as none.
    out = t ? Json(t.path) : Json(nullptr);
}
void FieldCodec<LayerMask>::write(const LayerMask& m, Json& out, const Registry&) {
    // The dump shows the raw bits, so layers 0 and 3 appear as 9, whereas read takes a list of
    // names.
    out = m.bits;
}

namespace {
float number(const Json& j, LoadContext& ctx) {
    float v = 0;
    FieldCodec<float>::read(j, v, ctx);
    return v;
}
}  // namespace

void FieldCodec<Vec3>::read(const Json& j, Vec3& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        ctx.fail("expected [x, y] or [x, y, z], got " + jsonTypeName(j));
    // Two numbers are enough for a flat position: [1, 2] gives (1, 2, 0).
    out = {number(j[0], ctx), number(j[1], ctx), j.size() == 3 ? number(j[2], ctx) : 0.0f};
}

void FieldCodec<TemplateRef>::read(const Json& j, TemplateRef& out, LoadContext& ctx) {
    // Cleared first, so null means none even if the field had a default, and a failed check leaves
    // no stale path.
    out = {};
    if (j.is_null()) return;
    // The type test must come first, since taking a string reference from another type throws.
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        ctx.fail("expected a template path, got " + jsonTypeName(j));
    ctx.checkTemplate(j.get<std::string>());
    out.path = j.get<std::string>();
}

void FieldCodec<Vec2>::read(const Json& j, Vec2& out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != 2) ctx.fail("expected [x, y], got " + jsonTypeName(j));
    out = {number(j[0], ctx), number(j[1], ctx)};
}

void FieldCodec<Color>::read(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Reads two hex digits starting at the given position and scales them to 0..1: "80" is 8 *
        // 16 + 0 = 128, and 128 / 255 is about 0.502. It does not check the length, so it may run
        // only after the size test below.
        auto hex = [&](size_t at) {
            int v = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                int d = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
                if (d < 0) ctx.fail("bad colour \"" + s + "\"");
                v = v * 16 + d;
            }
            return v / 255.0f;
        };
        // One "#" plus three or four pairs of digits makes 7 or 9 characters, which keeps every
        // index used by hex inside the string.
        if (s.size() != 7 && s.size() != 9)
            ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        if (s[0] != '#') ctx.fail("bad colour \"" + s + "\"");
        // Without a fourth pair the colour is opaque: "#ff8000" gives about (1, 0.502, 0, 1).
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.fail("expected a colour [r, g, b, a] or \"#rrggbbaa\", got " + jsonTypeName(j));
    out = {number(j[0], ctx), number(j[1], ctx), number(j[2], ctx),
           j.size() == 4 ? number(j[3], ctx) : 1.0f};
}

void FieldCodec<LayerMask>::read(const Json& j, LayerMask& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list of layer names, got " + jsonTypeName(j));
    // The list replaces any default mask, and an empty list leaves a mask that contains no layer.
    out.bits = 0;
    for (auto& e : j) {
        if (!e.is_string()) ctx.fail("expected a layer name, got " + jsonTypeName(e));
        int idx = ctx.layer(e.get<std::string>());
        // Layers 0 and 3 give 1 | 8 = 9, and a repeated name changes nothing. The index must lie
        // in 0..31, the width of the mask and the range that contains accepts.
        out.bits |= 1u << idx;
    }
}

}  // namespace gh
