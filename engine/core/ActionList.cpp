/*
 * Turns JSON lists of calls into action lists whose entries invoke registered operations. Reading
 * has two stages: readList() checks the shape and defers each entry, then the linking pass runs
 * bind(), which finds the type, the object or asset and the overload that fits the arguments. The
 * resulting BoundCall is moved into a closure that runs whenever the list fires. Problems in the
 * data are raised through ctx.fail() while loading; a target destroyed later only causes a warning
 * and a skipped call.
 */
#include "engine/core/ActionList.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Utf8.h"

namespace gh {

// Only reports; ending the loop is the caller's part. Without a log the message goes to stderr.
void reportActionLoop(const std::string& name, Log* log) {
    std::string msg = "action list " + (name.empty() ? std::string("(unnamed)") : name) +
                      " fires itself without end; stopped";
    if (log)
        log->error(msg);
    else
        std::fprintf(stderr, "error: %s\n", msg.c_str());
}

namespace {

// A call with everything looked up. `self` is a raw pointer to the object, component or asset; for
// the first two, `target` tells whether it may still be used.
struct BoundCall {
    std::string label;
    const OpInfo* op = nullptr;
    void* self = nullptr;
    Ref<SceneObject> target;  // empty for calls on assets
    bool onAsset = false;
    std::vector<ArgValue> args;
    bool dynamicObject = false;  // the event's object is the argument
};

// Arguments as a label shows them: without the list's brackets, long ones cut between
// characters (half a character would make the label unprintable as JSON).
std::string describeArgs(const Json& args) {
    // The text is that of a JSON array, so it has at least its two brackets and the subtraction
    // cannot wrap.
    const std::string all = args.dump();
    const std::string_view s = std::string_view(all).substr(1, all.size() - 2);
    return s.size() > 40 ? std::string(utf8Prefix(s, 37)) + "..." : std::string(s);
}

// The argument as the parameter wants it, or nothing when it does not fit.
std::optional<ArgValue> convertArg(ArgType p, const Json& j, LoadContext& ctx) {
    switch (p) {
        case ArgType::Int:
            if (j.is_number_integer()) {
                // Read as 64 bits first, so that 3000000000 is refused rather than wrapped into an
                // int.
                auto v = j.get<int64_t>();
                if (v >= INT32_MIN && v <= INT32_MAX) return ArgValue(static_cast<int>(v));
            }
            return std::nullopt;
        case ArgType::Float:
            // Whole numbers fit too: 2 becomes 2.0.
            if (j.is_number()) return ArgValue(j.get<float>());
            return std::nullopt;
        case ArgType::Bool:
            if (j.is_boolean()) return ArgValue(j.get<bool>());
            return std::nullopt;
        case ArgType::String:
            if (j.is_string()) return ArgValue(j.get<std::string>());
            return std::nullopt;
        case ArgType::Object:
            // null is a valid argument meaning no object; any other reference has to start with
            // '#'.
            if (j.is_null()) return ArgValue(Ref<SceneObject>());
            if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '#')
                return ArgValue(Ref<SceneObject>(ctx.resolve(j.get<std::string>())));
            return std::nullopt;
        case ArgType::Position:
            if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
                for (auto& e : j)
                    if (!e.is_number()) return std::nullopt;
                // With two numbers z is 0: [3, 4] becomes (3, 4, 0).
                return ArgValue(Vec3(j[0].get<float>(), j[1].get<float>(),
                                     j.size() == 3 ? j[2].get<float>() : 0.0f));
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// The code after each check counts on ctx.fail() not returning, so a BoundCall comes back only
// with its operation set.
BoundCall bind(const Json& entry, LoadContext& ctx, bool objectList) {
    static const char* kKeys[] = {"target", "asset", "call", "args"};
    for (auto& [k, v] : entry.items()) {
        bool known = false;
        for (auto* key : kKeys) known |= k == key;
        if (!known) ctx.fail("unknown key \"" + k + "\" in a call (use target, asset, call, args)");
    }
    auto call = entry.find("call");
    if (call == entry.end() || !call->is_string())
        ctx.fail("a call needs \"call\": \"Type.Operation\"");
    std::string text = call->get<std::string>();
    // Split at the last dot, so a type name may itself contain dots: "a.B.run" is the operation
    // "run" of "a.B".
    size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        ctx.fail("\"" + text + "\" is not of the form Type.Operation");
    std::string typeName = text.substr(0, dot), opName = text.substr(dot + 1);
    Registry& reg = ctx.runtime().registry();
    const TypeInfo* type = reg.find(typeName);
    if (!type) ctx.fail("unknown type \"" + typeName + "\" in call \"" + text + "\"");
    auto candidates = type->opsNamed(opName);
    if (candidates.empty()) ctx.fail(typeName + " has no operation \"" + opName + "\"");

    BoundCall b;
    auto target = entry.find("target");
    auto asset = entry.find("asset");
    // Equal means both or neither was given, and both cases are errors.
    if ((target != entry.end()) == (asset != entry.end()))
        ctx.fail("call \"" + text + "\" needs exactly one of \"target\" or \"asset\"");
    if (target != entry.end()) {
        if (!target->is_string()) ctx.fail("\"target\" must be a reference \"#id/path\"");
        std::string path = target->get<std::string>();
        SceneObject* o = ctx.resolve(path);
        // Kept for component calls as well: the component goes with its object, so this is what
        // the check at firing time looks at.
        b.target = o;
        if (type->kind == TypeKind::Object) {
            b.self = o;
        } else if (type->kind == TypeKind::Component) {
            // The first component that casts to the type is taken; castComponent() gives null for
            // the others.
            for (auto& c : o->components())
                if ((b.self = type->castComponent(c.get()))) break;
            if (!b.self)
                ctx.fail("object \"" + path + "\" has no " + typeName + " for call \"" + text +
                         "\"");
        } else {
            ctx.fail(typeName + " is not a component: name it with \"asset\"");
        }
        b.label = path + " " + text;
    } else {
        if (type->kind != TypeKind::Asset) ctx.fail(typeName + " is not an asset type");
        if (!asset->is_string()) ctx.fail("\"asset\" must be a content path");
        try {
            b.self = ctx.scene().loadAsset(type->cpp, asset->get<std::string>()).get();
        } catch (const DataError& e) {
            ctx.fail(e.what());
        }
        b.onAsset = true;
        b.label = asset->get<std::string>() + " " + text;
    }

    auto args = entry.find("args");
    if (args != entry.end() && !args->is_array()) ctx.fail("\"args\" must be an array");
    const Json noArgs = Json::array();
    const Json& given = args != entry.end() ? *args : noArgs;
    // The first candidate that fits wins, so their order matters: given 2, a Float overload listed
    // before an Int one is chosen.
    for (const OpInfo* op : candidates) {
        // In an object list, leaving out "args" passes on the event's object, if the operation
        // takes exactly one object. Writing "args": [] rules this out and asks for an operation
        // without parameters.
        if (objectList && args == entry.end() &&
            op->params == std::vector<ArgType>{ArgType::Object}) {
            b.op = op;
            b.dynamicObject = true;
            return b;
        }
        if (op->params.size() != given.size()) continue;
        std::vector<ArgValue> values;
        bool ok = true;
        for (size_t i = 0; i < given.size() && ok; ++i) {
            auto v = convertArg(op->params[i], given[i], ctx);
            if (v)
                values.push_back(std::move(*v));
            else
                ok = false;
        }
        if (!ok) continue;
        b.op = op;
        b.args = std::move(values);
        // Arguments [true,2] add "(true,2)" to the label.
        if (!given.empty()) b.label += "(" + describeArgs(given) + ")";
        return b;
    }
    std::string sigs;
    for (const OpInfo* op : candidates)
        sigs += (sigs.empty() ? "" : ", ") + typeName + "." + op->signature();
    ctx.fail("arguments " + given.dump() + " do not fit " + sigs);
}

// Replaces what `out` held; null gives an empty list. `make` wraps each bound call in the closure
// that the kind of list needs.
template <class List, class Make>
void readList(const Json& j, List& out, LoadContext& ctx, bool objectList, Make make) {
    out.clear();
    out.setName(ctx.where(), &ctx.runtime().log());
    if (j.is_null()) return;
    if (!j.is_array()) ctx.fail("expected a list of calls, got " + jsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_object()) {
            // Entered before failing, so that the error points at this entry.
            ctx.enter(indexSegment(i));
            ctx.fail("expected a call {\"target\": ..., \"call\": ...}, got " + jsonTypeName(j[i]));
        }
        ctx.enter(indexSegment(i));
        // Bound in the linking pass, when every object exists; calls keep their order.
        Json entry = j[i];
        Log* log = &ctx.runtime().log();
        // Runs after this function has returned: the entry is captured by value, but `out` by
        // reference, so the list must stay where it is until linking is done.
        ctx.deferLink([&out, entry, objectList, make, log](LoadContext& c) {
            BoundCall b = bind(entry, c, objectList);
            make(out, std::move(b), log);
        });
        ctx.leave();
    }
}

}  // namespace

void readActionList(const Json& j, ActionList& out, LoadContext& ctx) {
    readList(j, out, ctx, false, [](ActionList& list, BoundCall b, Log* log) {
        // Copied first, because the next statement moves `b`, label included, into the closure.
        std::string label = b.label;
        list.add(label, [b = std::move(b), log] {
            // With the target gone `self` would dangle, so it is not touched. Asset calls have an
            // empty target by design, hence the test of onAsset first.
            if (!b.onAsset && !b.target) {
                log->warn(b.label + ": target was destroyed; call skipped");
                return;
            }
            b.op->invoke(b.self, b.args);
        });
    });
}

void readObjectActionList(const Json& j, ObjectActionList& out, LoadContext& ctx) {
    readList(j, out, ctx, true, [](ObjectActionList& list, BoundCall b, Log* log) {
        std::string label = b.label;
        list.add(label, [b = std::move(b), log](SceneObject* o) {
            if (!b.onAsset && !b.target) {
                log->warn(b.label + ": target was destroyed; call skipped");
                return;
            }
            // The event's object is known only at firing, so this argument is made anew each time;
            // the other calls reuse the arguments converted at load.
            if (b.dynamicObject)
                b.op->invoke(b.self, {ArgValue(Ref<SceneObject>(o))});
            else
                b.op->invoke(b.self, b.args);
        });
    });
}

namespace {
// Shared by both write() functions, as the two list types differ only in what their calls take.
template <class L>
Json labels(const L& list) {
    Json a = Json::array();
    for (auto& c : list.calls()) a.push_back(c.label);
    return a;
}
}  // namespace

void FieldCodec<ActionList>::read(const Json& j, ActionList& out, LoadContext& ctx) {
    readActionList(j, out, ctx);
}
// Writes plain label strings. readList() accepts only objects as entries, so this output shows
// what is bound and cannot be read back.
void FieldCodec<ActionList>::write(const ActionList& l, Json& out, const Registry&) {
    out = labels(l);
}
void FieldCodec<ObjectActionList>::read(const Json& j, ObjectActionList& out, LoadContext& ctx) {
    readObjectActionList(j, out, ctx);
}
void FieldCodec<ObjectActionList>::write(const ObjectActionList& l, Json& out, const Registry&) {
    out = labels(l);
}

}  // namespace gh
