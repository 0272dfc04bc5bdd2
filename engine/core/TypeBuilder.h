#pragma once
// For registration code only: TypeBuilder, and the field codecs that are templates. This is
// the one engine header that brings in the whole JSON library.
#include <nlohmann/json.hpp>
#include <type_traits>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace gh {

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
            ctx.enter(indexSegment(i));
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

// A shared asset by its content path, loaded once per scene.
template <class T>
struct FieldCodec<AssetRef<T>> {
    static constexpr const char* valueType = "asset";
    static void read(const Json& j, AssetRef<T>& out, LoadContext& ctx) {
        out = {};
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected an asset path, got " + jsonTypeName(j));
        std::string path = j.get<std::string>();
        try {
            out = AssetRef<T>(&ctx.scene().template asset<T>(path), path);
        } catch (const DataError& e) {
            ctx.fail(e.what());
        }
    }
    static Json write(const AssetRef<T>& a, const Registry&) {
        return a ? Json(a.path()) : Json(nullptr);
    }
    static bool isSet(const AssetRef<T>& a) { return static_cast<bool>(a); }
};

void readStruct(const Json& j, void* self, const std::type_info& type, LoadContext& ctx);
Json writeStruct(const void* self, const std::type_info& type, const Registry& r);

// Plain structs registered with Registry::structType: a JSON object of their fields.
template <class T, class Enable>
struct FieldCodec {
    static constexpr const char* valueType = "struct";
    static void read(const Json& j, T& out, LoadContext& ctx) {
        readStruct(j, &out, typeid(T), ctx);
    }
    static Json write(const T& v, const Registry& r) { return writeStruct(&v, typeid(T), r); }
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    // An authored field, read from data and written to the dump. The member may belong to a
    // base class of T.
    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member, unsigned flags = kOptional) {
        FieldInfo& f = add(std::move(name), member, FieldKind::Authored);
        f.required = flags & kRequired;
        f.read = [member](void* self, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::read(j, static_cast<T*>(self)->*member, ctx);
        };
        if constexpr (requires(const M& m) { FieldCodec<M>::isSet(m); })
            f.isSet = [member](const void* self) {
                return FieldCodec<M>::isSet(static_cast<const T*>(self)->*member);
            };
        else if (f.required)
            throw std::logic_error(info_->name + "." + f.name +
                                   ": only references can be required");
        return *this;
    }

    // Run-time state: written to the dump, never read from data (the loader refuses it).
    template <class M, class C>
    TypeBuilder& state(std::string name, M C::*member) {
        add(std::move(name), member, FieldKind::State);
        return *this;
    }

    // A check of a loaded instance beyond single fields ("needs at least one waypoint"):
    // returns what is wrong, or an empty text. The loader reports it with the object's path.
    TypeBuilder& validate(std::function<std::string(const T&)> check) {
        info_->validate = [check](const void* self) { return check(*static_cast<const T*>(self)); };
        return *this;
    }

    // An operation callable by name from action lists, the tweening service and buttons.
    template <class R, class C, class... A>
    TypeBuilder& op(std::string name, R (C::*fn)(A...)) {
        return addOp<C, A...>(std::move(name), [fn](C* self, A... a) { (self->*fn)(a...); });
    }
    template <class R, class C, class... A>
    TypeBuilder& op(std::string name, R (C::*fn)(A...) const) {
        return addOp<C, A...>(std::move(name), [fn](C* self, A... a) { (self->*fn)(a...); });
    }

  private:
    template <class M, class C>
    FieldInfo& add(std::string name, M C::*member, FieldKind kind) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        for (auto& f : info_->fields)
            if (f.name == name)
                throw std::logic_error(info_->name + "." + name + " registered twice");
        FieldInfo& f = info_->fields.emplace_back();
        f.name = std::move(name);
        f.valueType = FieldCodec<M>::valueType;
        f.kind = kind;
        f.write = [member](const void* self, const Registry& r) {
            return FieldCodec<M>::write(static_cast<const T*>(self)->*member, r);
        };
        return f;
    }

    template <class C, class... A, class F>
    TypeBuilder& addOp(std::string name, F call) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        OpInfo o;
        o.name = std::move(name);
        o.params = {OpArg<std::decay_t<A>>::type...};
        for (auto& other : info_->ops)
            if (other.name == o.name && other.params == o.params)
                throw std::logic_error(info_->name + "." + o.signature() + " registered twice");
        o.invoke = [call](void* self, const std::vector<ArgValue>& args) {
            invokeWith<C, A...>(call, static_cast<T*>(self), args, std::index_sequence_for<A...>{});
        };
        info_->ops.push_back(std::move(o));
        return *this;
    }
    template <class C, class... A, class F, size_t... I>
    static void invokeWith(const F& call, T* self, const std::vector<ArgValue>& args,
                           std::index_sequence<I...>) {
        call(static_cast<C*>(self), OpArg<std::decay_t<A>>::get(args.at(I))...);
    }

    TypeInfo* info_;
};

inline TypeBuilder<SceneObject> Registry::objectOps() {
    return TypeBuilder<SceneObject>(*objectType_);
}

}  // namespace gh
