#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace gh {

// Argument types an operation called from data may take.
enum class ArgType { Int, Float, Bool, String, Object, Position };
const char* argTypeName(ArgType t);
using ArgValue = std::variant<int, float, bool, std::string, Ref<SceneObject>, Vec3>;

// How each C++ parameter type of an operation maps to an argument type from data.
template <class A>
struct OpArg {
    static_assert(sizeof(A) == 0, "operation argument type not supported from data");
};
template <>
struct OpArg<int> {
    static constexpr ArgType type = ArgType::Int;
    static int get(const ArgValue& v) { return std::get<int>(v); }
};
template <>
struct OpArg<float> {
    static constexpr ArgType type = ArgType::Float;
    static float get(const ArgValue& v) { return std::get<float>(v); }
};
template <>
struct OpArg<bool> {
    static constexpr ArgType type = ArgType::Bool;
    static bool get(const ArgValue& v) { return std::get<bool>(v); }
};
template <>
struct OpArg<std::string> {
    static constexpr ArgType type = ArgType::String;
    static const std::string& get(const ArgValue& v) { return std::get<std::string>(v); }
};
template <>
struct OpArg<SceneObject*> {
    static constexpr ArgType type = ArgType::Object;
    static SceneObject* get(const ArgValue& v) { return std::get<Ref<SceneObject>>(v).get(); }
};
template <>
struct OpArg<Vec3> {
    static constexpr ArgType type = ArgType::Position;
    static const Vec3& get(const ArgValue& v) { return std::get<Vec3>(v); }
};

class Registry;

// Who sets a field. Authored fields come from level data; state is what a component works
// out while it runs: shown in the dump and readable by tests, but refused by the loader, so
// data can never start a component in a state its own code would not reach.
enum class FieldKind { Unset, Authored, State };

struct FieldInfo {
    std::string name;
    std::string valueType;  // "float", "reference"... as the field's codec names it
    FieldKind kind = FieldKind::Unset;
    bool required = false;
    std::function<void(void* self, const Json&, LoadContext&)> read;  // authored fields only
    std::function<Json(const void* self, const Registry&)> write;
    std::function<bool(const void* self)> isSet;  // for required references
};

struct OpInfo {
    std::string name;
    std::vector<ArgType> params;
    std::function<void(void* self, const std::vector<ArgValue>& args)> invoke;
    std::string signature() const;
};

enum class TypeKind { Component, Asset, Struct, Object };

// One registered type: its name, its authored fields and the operations data may call.
struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index cpp = typeid(void);
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::shared_ptr<void>()> makeAsset;
    // The component as this type (null when it is not one), for calls and field access.
    std::function<void*(Component*)> castComponent;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Checks a loaded instance once its references are linked; returns what is wrong, or "".
    std::function<std::string(const void* self)> validate;

    const FieldInfo* field(std::string_view n) const;
    std::vector<const OpInfo*> opsNamed(std::string_view n) const;
};

enum FieldFlags : unsigned { kOptional = 0, kRequired = 1 };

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

// Every type the data may name. Filled by one explicit list of registrations at start-up,
// so the order is fixed and nothing is dropped by the linker.
class Registry {
  public:
    Registry();

    template <class T>
    TypeBuilder<T> component(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& t = add(std::move(name), TypeKind::Component, typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        t.castComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        return TypeBuilder<T>(t);
    }
    template <class T>
    TypeBuilder<T> asset(std::string name) {
        TypeInfo& t = add(std::move(name), TypeKind::Asset, typeid(T));
        t.makeAsset = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        return TypeBuilder<T>(t);
    }
    template <class T>
    TypeBuilder<T> structType(std::string name) {
        return TypeBuilder<T>(add(std::move(name), TypeKind::Struct, typeid(T)));
    }
    // Operations on scene objects themselves ("SceneObject.SetActive").
    TypeBuilder<SceneObject> objectOps() { return TypeBuilder<SceneObject>(*objectType_); }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // The registered type of a component: its exact type, else its nearest registered base.
    const TypeInfo* typeOf(const Component& c) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    // Calls an operation by name on the first component of the object that has one taking
    // these arguments. Returns false (with a reason) when none does.
    bool invokeByName(SceneObject& o, std::string_view op, const std::vector<ArgValue>& args,
                      std::string* error = nullptr) const;

    // Every inconsistency of the registry (a field that cannot be read or written, a type
    // that data cannot create...), for a test that walks it.
    std::vector<std::string> check() const;

  private:
    TypeInfo& add(std::string name, TypeKind kind, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    TypeInfo* objectType_ = nullptr;
};

// The loader's message for data that sets a state field.
std::string notAuthored(const TypeInfo& type, const FieldInfo& field);

// Whether an argument value fits a parameter.
bool argFits(ArgType param, const ArgValue& v);

// Plain structs registered with Registry::structType: a JSON object of their fields.
template <class T, class Enable>
struct FieldCodec {
    static constexpr const char* valueType = "struct";
    static void read(const Json& j, T& out, LoadContext& ctx) {
        readStruct(j, &out, typeid(T), ctx);
    }
    static Json write(const T& v, const Registry& r) { return writeStruct(&v, typeid(T), r); }
};
void readStruct(const Json& j, void* self, const std::type_info& type, LoadContext& ctx);
Json writeStruct(const void* self, const std::type_info& type, const Registry& r);

}  // namespace gh
