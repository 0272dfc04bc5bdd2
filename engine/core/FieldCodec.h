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
Json refToJson(const SceneObject* o);
Json refToJson(const Component* c);
// The registered name of a C++ type, for messages ("PlayerController").
std::string registeredName(LoadContext& ctx, const std::type_info& type);
// "[3]": the field path segment of a list element.
std::string indexSegment(size_t index);

// How a field of type T is read from data and written to the state dump. Specialise it beside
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
    static Json write(const bool& v, const Registry&);
};

template <>
struct FieldCodec<int> {
    static constexpr const char* valueType = "int";
    static void read(const Json& j, int& out, LoadContext& ctx);
    static Json write(const int& v, const Registry&);
};

template <>
struct FieldCodec<float> {
    static constexpr const char* valueType = "float";
    static void read(const Json& j, float& out, LoadContext& ctx);
    static Json write(const float& v, const Registry&);
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* valueType = "string";
    static void read(const Json& j, std::string& out, LoadContext& ctx);
    static Json write(const std::string& v, const Registry&);
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* valueType = "vector";
    static void read(const Json& j, Vec3& out, LoadContext& ctx);
    static Json write(const Vec3& v, const Registry&);
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* valueType = "vector2";
    static void read(const Json& j, Vec2& out, LoadContext& ctx);
    static Json write(const Vec2& v, const Registry&);
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* valueType = "color";
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(const Json& j, Color& out, LoadContext& ctx);
    static Json write(const Color& c, const Registry&);
};

// "templates/x.json", or null for none: the template is checked when the file loads.
template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* valueType = "template";
    static void read(const Json& j, TemplateRef& out, LoadContext& ctx);
    static Json write(const TemplateRef& t, const Registry&);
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
    static Json write(const LayerMask& m, const Registry&);
};

}  // namespace gh
