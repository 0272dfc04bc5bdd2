#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeinfo>

#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TemplateRef.h"

namespace gh {

using Json = nlohmann::json;
class Registry;

std::string jsonTypeName(const Json& j);
// Object path for the dump: "#player/stompBox", or null.
void refToJson(const SceneObject* o, Json& out);

// What the codec templates in TypeBuilder.h need of a JSON value, so that they compile with
// the JSON library only declared.
bool jsonIsNull(const Json& j);
// The text of a string value; else fails with "expected <what>, got ...".
std::string jsonText(const Json& j, const char* what, LoadContext& ctx);
// The items of an array value; else fails with "expected an array, got ...".
size_t jsonArraySize(const Json& j, LoadContext& ctx);
const Json& jsonItem(const Json& j, size_t index);
void jsonSetNull(Json& out);
void jsonSetInt(Json& out, int value);
void jsonSetText(Json& out, const std::string& text);
void jsonSetArray(Json& out);   // an empty array
Json& jsonAppend(Json& array);  // a new null item at the end
// The registered name of a C++ type, for messages ("PlayerController").
std::string registeredName(LoadContext& ctx, const std::type_info& type);
// "[3]": the field path segment of a list element.
std::string indexSegment(size_t index);

// How a field of type T is read from data and written to the state dump (into `out`, a null
// value). Specialise it beside
// a new field type, declaring read and write there and defining them in its source file, so
// that headers stay free of the JSON library. The templates for enumerations, lists,
// references, assets and registered structs are in TypeBuilder.h, which only registration
// code includes.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static constexpr const char* valueType = "bool";
    static void read(const Json& j, bool& out, LoadContext& ctx);
    static void write(const bool& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<int> {
    static constexpr const char* valueType = "int";
    static void read(const Json& j, int& out, LoadContext& ctx);
    static void write(const int& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<float> {
    static constexpr const char* valueType = "float";
    static void read(const Json& j, float& out, LoadContext& ctx);
    static void write(const float& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* valueType = "string";
    static void read(const Json& j, std::string& out, LoadContext& ctx);
    static void write(const std::string& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* valueType = "vector";
    static void read(const Json& j, Vec3& out, LoadContext& ctx);
    static void write(const Vec3& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* valueType = "vector2";
    static void read(const Json& j, Vec2& out, LoadContext& ctx);
    static void write(const Vec2& v, Json& out, const Registry&);
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* valueType = "color";
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(const Json& j, Color& out, LoadContext& ctx);
    static void write(const Color& c, Json& out, const Registry&);
};

// "templates/x.json", or null for none: the template is checked when the file loads.
template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* valueType = "template";
    static void read(const Json& j, TemplateRef& out, LoadContext& ctx);
    static void write(const TemplateRef& t, Json& out, const Registry&);
};

// A set of named layers: ["Ground", "Platform"].
struct LayerMask {
    uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

template <>
struct FieldCodec<LayerMask> {
    static constexpr const char* valueType = "layer mask";
    static void read(const Json& j, LayerMask& out, LoadContext& ctx);
    static void write(const LayerMask& m, Json& out, const Registry&);
};

}  // namespace gh
