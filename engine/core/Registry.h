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
    std::function<void(const void* self, Json& out, const Registry&)> write;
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

// Declares a type's fields and operations (TypeBuilder.h, for registration code only).
template <class T>
class TypeBuilder;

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
    TypeBuilder<SceneObject> objectOps();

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
std::string notAuthored();

// Whether an argument value fits a parameter.
bool argFits(ArgType param, const ArgValue& v);

}  // namespace gh
