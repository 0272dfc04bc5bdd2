#pragma once
// For registration code only: TypeBuilder, and the field codecs that are templates. They reach
// JSON values through the helpers of FieldCodec.h, so registration code compiles without the
// JSON library's definitions.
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
    static void write(const E& v, Json& out, const Registry&) {
        jsonSetInt(out, static_cast<int>(v));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr const char* valueType = "array";
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        const size_t n = jsonArraySize(j, ctx);
        out.clear();
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            ctx.enter(indexSegment(i));
            FieldCodec<T>::read(jsonItem(j, i), out[i], ctx);
            ctx.leave();
        }
    }
    static void write(const std::vector<T>& v, Json& out, const Registry& r) {
        jsonSetArray(out);
        for (const auto& e : v) FieldCodec<T>::write(e, jsonAppend(out), r);
    }
};

// "#path/to/object" references, resolved when every object of the file exists. A component
// reference names the object; the component is the first of the field's type on it.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr const char* valueType = "reference";
    static void read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = nullptr;
        if (jsonIsNull(j)) return;
        std::string path = jsonText(j, "a reference \"#id/path\"", ctx);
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
    static void write(const Ref<T>& r, Json& out, const Registry&) {
        if constexpr (std::is_same_v<T, SceneObject>)
            refToJson(r.get(), out);
        else
            refToJson(r ? &r->object() : nullptr, out);
    }
    static bool isSet(const Ref<T>& r) { return static_cast<bool>(r); }
};

// A shared asset by its content path, loaded once per scene.
template <class T>
struct FieldCodec<AssetRef<T>> {
    static constexpr const char* valueType = "asset";
    static void read(const Json& j, AssetRef<T>& out, LoadContext& ctx) {
        out = {};
        if (jsonIsNull(j)) return;
        std::string path = jsonText(j, "an asset path", ctx);
        try {
            out = AssetRef<T>(&ctx.scene().template asset<T>(path), path);
        } catch (const DataError& e) {
            ctx.fail(e.what());
        }
    }
    static void write(const AssetRef<T>& a, Json& out, const Registry&) {
        if (a)
            jsonSetText(out, a.path());
        else
            jsonSetNull(out);
    }
    static bool isSet(const AssetRef<T>& a) { return static_cast<bool>(a); }
};

void readStruct(const Json& j, void* self, const std::type_info& type, LoadContext& ctx);
void writeStruct(const void* self, const std::type_info& type, Json& out, const Registry& r);

// Plain structs registered with Registry::structType: a JSON object of their fields.
template <class T, class Enable>
struct FieldCodec {
    static constexpr const char* valueType = "struct";
    static void read(const Json& j, T& out, LoadContext& ctx) {
        readStruct(j, &out, typeid(T), ctx);
    }
    static void write(const T& v, Json& out, const Registry& r) {
        writeStruct(&v, typeid(T), out, r);
    }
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
        f.write = [member](const void* self, Json& out, const Registry& r) {
            FieldCodec<M>::write(static_cast<const T*>(self)->*member, out, r);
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
