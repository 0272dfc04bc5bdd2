/*
 * Keeps the table of types that data may name and does the work driven by it: lookup by name or
 * C++ type, calls to operations by name, and reading and writing nested structs as JSON. Types
 * enter through add, which refuses a name or C++ type already taken, and lookups scan the table in
 * registration order. That order also decides which type wins when several match a component.
 * Struct reading and writing first find the type's entry, then hand each field to its own reader
 * or writer.
 */
#include "engine/core/Registry.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"

namespace gh {

const char* argTypeName(ArgType t) {
    switch (t) {
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::Bool:
            return "bool";
        case ArgType::String:
            return "string";
        case ArgType::Object:
            return "object";
        case ArgType::Position:
            return "position";
    }
    // Reached only by a value outside the enumerators, such as a bad cast.
    return "?";
}

// The text is also the key by which check tells overloads apart: "Move" taking Int and Float gives
// "Move(int, float)", distinct from "Move(int)".
std::string OpInfo::signature() const {
    std::string s = name + "(";
    for (size_t i = 0; i < params.size(); ++i)
        s += (i ? ", " : "") + std::string(argTypeName(params[i]));
    return s + ")";
}

// Returns a pointer into the fields vector, so declaring another field afterwards may invalidate
// it. Null means no such field.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

std::vector<const OpInfo*> TypeInfo::opsNamed(std::string_view n) const {
    std::vector<const OpInfo*> out;
    for (auto& o : ops)
        if (o.name == n) out.push_back(&o);
    return out;
}

// Registering the scene object type here sets objectType_ before invokeByName can dereference it.
// The pointer stays good as the table grows, because types_ holds each entry on the heap.
Registry::Registry() {
    objectType_ = &add("SceneObject", TypeKind::Object, typeid(SceneObject));
    objectOps().op("SetActive", &SceneObject::setActive);
}

// Both clashes throw before anything is stored, so a refused registration leaves the table as it
// was.
TypeInfo& Registry::add(std::string name, TypeKind kind, std::type_index type) {
    for (auto& t : types_) {
        if (t->name == name) throw std::logic_error("type \"" + name + "\" registered twice");
        if (t->cpp == type)
            throw std::logic_error("C++ type of \"" + name + "\" already registered as \"" +
                                   t->name + "\"");
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->kind = kind;
    info->cpp = type;
    types_.push_back(std::move(info));
    return *types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->cpp == type) return t.get();
    return nullptr;
}

// The typeid of a reference gives the dynamic type, so an exact match comes first. Otherwise the
// earliest registered type whose cast succeeds is taken, which makes registration order matter
// when a component has several registered bases. The const_cast only serves the signature of
// castComponent; the result is just tested for null.
const TypeInfo* Registry::typeOf(const Component& c) const {
    if (const TypeInfo* exact = find(std::type_index(typeid(c)))) return exact;
    for (auto& t : types_)
        if (t->castComponent && t->castComponent(const_cast<Component*>(&c))) return t.get();
    return nullptr;
}

// Matches the variant's alternative exactly, with no conversion: an int 3 does not fit a Float
// parameter. Operations fetch their arguments with std::get, which throws on a mismatch, so this
// check must come before the call. A null object reference still fits Object.
bool argFits(ArgType param, const ArgValue& v) {
    switch (param) {
        case ArgType::Int:
            return std::holds_alternative<int>(v);
        case ArgType::Float:
            return std::holds_alternative<float>(v);
        case ArgType::Bool:
            return std::holds_alternative<bool>(v);
        case ArgType::String:
            return std::holds_alternative<std::string>(v);
        case ArgType::Object:
            return std::holds_alternative<Ref<SceneObject>>(v);
        case ArgType::Position:
            return std::holds_alternative<Vec3>(v);
    }
    return false;
}

// Search order is components as the object lists them, then types as registered, then operations
// as declared; the first match is called and ends the search. Returning right after the call means
// the loops never touch a component list the operation may have changed.
bool Registry::invokeByName(SceneObject& o, std::string_view op, const std::vector<ArgValue>& args,
                            std::string* error) const {
    auto fits = [&](const OpInfo& info) {
        if (info.params.size() != args.size()) return false;
        for (size_t i = 0; i < args.size(); ++i)
            if (!argFits(info.params[i], args[i])) return false;
        return true;
    };
    for (size_t ci = 0; ci < o.components().size(); ++ci) {
        Component* c = o.components()[ci].get();
        for (auto& t : types_) {
            if (!t->castComponent) continue;
            void* self = nullptr;
            for (auto& info : t->ops) {
                if (info.name != op || !fits(info)) continue;
                // The cast waits until a name and its arguments match, and is done at most once
                // per type. A null result means the component is not of this type, so its
                // remaining operations are skipped.
                if (!self) self = t->castComponent(c);
                if (!self) break;
                info.invoke(self, args);
                return true;
            }
        }
    }
    // The object's own operations come last, so a component operation with the same name and
    // fitting arguments hides them.
    for (auto& info : objectType_->ops)
        if (info.name == op && fits(info)) {
            info.invoke(&o, args);
            return true;
        }
    if (error)
        *error = "no component of '" + o.idPath() + "' has an operation " + std::string(op) +
                 " taking these arguments";
    return false;
}

// Collects problems instead of stopping at the first, so one run reports them all; an empty result
// means none were found.
std::vector<std::string> Registry::check() const {
    std::vector<std::string> problems;
    std::set<std::string> names;
    for (auto& t : types_) {
        if (!names.insert(t->name).second) problems.push_back(t->name + ": registered twice");
        if (t->name.empty()) problems.push_back("a type without a name");
        if (t->kind == TypeKind::Component && !t->makeComponent)
            problems.push_back(t->name + ": data cannot create it (no default constructor)");
        std::set<std::string> fieldNames;
        for (auto& f : t->fields) {
            if (!fieldNames.insert(f.name).second)
                problems.push_back(t->name + "." + f.name + ": declared twice");
            if (f.kind == FieldKind::Unset)
                problems.push_back(t->name + "." + f.name + ": neither authored nor state");
            if (f.kind == FieldKind::Authored && !f.read)
                problems.push_back(t->name + "." + f.name + ": no reader from data");
            if (f.kind == FieldKind::State && (f.read || f.required))
                problems.push_back(t->name + "." + f.name + ": state read from data");
            if (!f.write) problems.push_back(t->name + "." + f.name + ": no writer for the dump");
            if (f.required && !f.isSet)
                problems.push_back(t->name + "." + f.name + ": required but not a reference");
            if (f.name == "type" || f.name == "enabled")
                problems.push_back(t->name + "." + f.name + ": name taken by the scene format");
        }
        std::set<std::string> sigs;
        for (auto& o : t->ops) {
            if (!sigs.insert(o.signature()).second)
                problems.push_back(t->name + "." + o.signature() + ": declared twice");
            if (!o.invoke) problems.push_back(t->name + "." + o.name + ": cannot be called");
        }
    }
    return problems;
}

std::string notAuthored() {
    return "run-time state, not authored data";
}

// Walks the keys present in the data, so a field the data leaves out keeps the value it already
// had. The code relies on ctx.fail not returning, since info and f are dereferenced straight after
// their null checks.
void readStruct(const Json& j, void* self, const std::type_info& type, LoadContext& ctx) {
    const TypeInfo* info = ctx.runtime().registry().find(std::type_index(type));
    if (!info) ctx.fail("value type is not registered");
    if (!j.is_object())
        ctx.fail("expected an object with the fields of " + info->name + ", got " +
                 jsonTypeName(j));
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = info->field(key);
        if (!f) ctx.fail("unknown field \"" + key + "\" of " + info->name);
        // Entered before the kind check, so a refused state field fails inside its own key's
        // context.
        ctx.enter(key);
        if (f->kind != FieldKind::Authored) ctx.fail(notAuthored());
        f->read(self, value, ctx);
        ctx.leave();
    }
    // Runs after the last key, so a check may compare fields whatever their order in the data.
    if (info->validate) {
        std::string problem = info->validate(self);
        if (!problem.empty()) ctx.fail(problem);
    }
}

// An unregistered type leaves out untouched, while a registered one without fields gives an empty
// object. State fields are written too, so the result may hold keys that readStruct refuses.
void writeStruct(const void* self, const std::type_info& type, Json& out, const Registry& r) {
    const TypeInfo* info = r.find(std::type_index(type));
    if (!info) return;
    out = Json::object();
    for (auto& f : info->fields) f.write(self, out[f.name], r);
}

}  // namespace gh
