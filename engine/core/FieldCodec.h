#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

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

// How a field of type T is read from data and written to the state dump. Specialise it for
// a new field type; plain structs registered with Registry::structType use the generic one.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static constexpr const char* valueType = "bool";
    static void read(const Json& j, bool& out, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false, got " + jsonTypeName(j));
        out = j.get<bool>();
    }
    static Json write(const bool& v, const Registry&) { return v; }
};

template <>
struct FieldCodec<int> {
    static constexpr const char* valueType = "int";
    static void read(const Json& j, int& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                ctx.fail("integer out of range");
            out = static_cast<int>(v);
            return;
        }
        if (j.is_number_unsigned()) ctx.fail("integer out of range");
        ctx.fail("expected an integer, got " + jsonTypeName(j));
    }
    static Json write(const int& v, const Registry&) { return v; }
};

template <>
struct FieldCodec<float> {
    static constexpr const char* valueType = "float";
    static void read(const Json& j, float& out, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number, got " + jsonTypeName(j));
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            ctx.fail("number out of range");
        out = static_cast<float>(d);
    }
    static Json write(const float& v, const Registry&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* valueType = "string";
    static void read(const Json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a string, got " + jsonTypeName(j));
        out = j.get<std::string>();
    }
    static Json write(const std::string& v, const Registry&) { return v; }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr const char* valueType = "vector";
    static void read(const Json& j, Vec3& out, LoadContext& ctx);
    static Json write(const Vec3& v, const Registry&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr const char* valueType = "vector2";
    static void read(const Json& j, Vec2& out, LoadContext& ctx);
    static Json write(const Vec2& v, const Registry&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* valueType = "color";
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(const Json& j, Color& out, LoadContext& ctx);
    static Json write(const Color& c, const Registry&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// "templates/x.json", or null for none: the template is checked when the file loads.
template <>
struct FieldCodec<TemplateRef> {
    static constexpr const char* valueType = "template";
    static void read(const Json& j, TemplateRef& out, LoadContext& ctx);
    static Json write(const TemplateRef& t, const Registry&) {
        return t ? Json(t.path) : Json(nullptr);
    }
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
    static Json write(const LayerMask& m, const Registry&) { return m.bits; }
};

// Enumerations are stored as their int value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* valueType = "enum";
    static void read(const Json& j, E& out, LoadContext& ctx) {
        int v = 0;
        FieldCodec<int>::read(j, v, ctx);
        out = static_cast<E>(v);
    }
    static Json write(const E& v, const Registry&) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* valueType = "array";
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array, got " + jsonTypeName(j));
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.enter("[" + std::to_string(i) + "]");
            FieldCodec<T>::read(j[i], out[i], ctx);
            ctx.leave();
        }
    }
    static Json write(const std::vector<T>& v, const Registry& r) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e, r));
        return a;
    }
};

// "#path/to/object" references, resolved when every object of the file exists. A component
// reference names the object; the component is the first of the field's type on it.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* valueType = "reference";
    static void read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = nullptr;
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected a reference \"#id/path\", got " + jsonTypeName(j));
        std::string path = j.get<std::string>();
        ctx.deferLink([&out, path](LoadContext& c) {
            SceneObject* o = c.resolve(path);
            if constexpr (std::is_same_v<T, SceneObject>) {
                out = o;
            } else {
                T* comp = o->getComponent<T>();
                if (!comp) c.fail("object \"" + path + "\" has no " + registeredName(c, typeid(T)));
                out = comp;
            }
        });
    }
    static Json write(const Ref<T>& r, const Registry&) { return refToJson(r.get()); }
    static bool isSet(const Ref<T>& r) { return static_cast<bool>(r); }
};

}  // namespace gh
