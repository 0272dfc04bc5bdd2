/*
 * Turns a controller's JSON text into an AnimatorController whose names are already resolved:
 * frames to Sprite pointers, parameters and states to indices. parse() reads parameters and states
 * before the default state and the transitions, because those look names up in the lists built so
 * far. Input it rejects goes to JsonReader::fail(), and the code after such a call counts on it
 * not returning. Animator can therefore use the stored indices without checking them again.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/DataError.h"
#include "engine/core/JsonReader.h"

namespace gh {

namespace {

using Json = nlohmann::json;
using Kind = AnimatorController::ParamKind;

// Large enough for any time or speed; keeps arithmetic on the values finite.
constexpr float kMaxValue = 1e30f;

// Accepts a bare type name, or an object with "type" and an optional "default". Any other JSON
// shape leaves the type empty and ends in the last error below.
AnimatorController::Parameter readParameter(const std::string& name, const JsonReader& j) {
    AnimatorController::Parameter p;
    p.name = name;
    std::optional<JsonReader> def;
    std::string type;
    if (j.json().is_object()) {
        j.onlyKeys({"type", "default"});
        if (!j.has("type")) j.fail("needs \"type\": \"bool\", \"float\" or \"trigger\"");
        // A "type" that is not a string becomes empty, so it gets the message that lists the
        // accepted types.
        type = j.key("type").json().is_string() ? j.key("type").string() : "";
        def = j.find("default");
    } else if (j.json().is_string()) {
        type = j.string();
    }
    if (type == "bool")
        p.kind = Kind::Bool;
    else if (type == "float")
        p.kind = Kind::Float;
    else if (type == "trigger")
        p.kind = Kind::Trigger;
    else
        j.fail(
            "a parameter is \"bool\", \"float\" or \"trigger\", or an object with that "
            "\"type\" and a \"default\"");
    // Waits until the kind is known, since that decides whether a number or a boolean is read.
    // Without a default the value stays 0, which for a trigger means not set.
    if (def) {
        if (p.kind == Kind::Float)
            p.defaultValue = def->number(-kMaxValue, kMaxValue);
        else if (p.kind == Kind::Bool)
            p.defaultValue = def->boolean() ? 1.0f : 0.0f;
        else
            def->fail("a trigger has no default");
    }
    return p;
}

// Fills frames and refs in step, so one index fits both; Animator relies on that. An empty frame
// list is accepted.
AnimatorController::Clip readClip(const JsonReader& j, const std::string& sheet,
                                  const AnimatorController::SpriteLookup& lookup) {
    AnimatorController::Clip c;
    if (!j.json().is_object()) j.fail("expected { \"frames\": [...], \"fps\": n, \"loop\": true }");
    j.onlyKeys({"frames", "fps", "loop", "sheet"});
    const std::string ownSheet = j.string("sheet", sheet);
    if (auto fps = j.find("fps")) {
        c.fps = fps->number(-kMaxValue, kMaxValue);
        // The frame index is the state's time multiplied by this rate, so a negative rate would
        // lead to negative indices.
        if (!(c.fps > 0)) fps->fail("must be greater than 0");
    }
    c.loop = j.boolean("loop", c.loop);
    if (!j.has("frames") || !j.key("frames").json().is_array())
        j.fail("needs \"frames\": a list of sprite names");
    const JsonReader frames = j.key("frames");
    for (size_t i = 0; i < frames.size(); ++i) {
        const JsonReader at = frames[i];
        std::string ref = at.string();
        // With the sheet "art/player.sheet.json", "idle_0" becomes "art/player.sheet.json#idle_0".
        // A name that already has a "#" is used as it is, whatever the sheet.
        if (ref.find('#') == std::string::npos) {
            if (ownSheet.empty())
                at.fail("\"" + ref + "\" names no sheet: give \"sheet\" or a full reference");
            ref = ownSheet + "#" + ref;
        }
        // A failed lookup is reported again through this reader, so the error points at the frame
        // entry in the controller.
        try {
            c.frames.push_back(lookup(ref));
        } catch (const DataError& e) {
            at.fail(e.what());
        }
        c.refs.push_back(std::move(ref));
    }
    return c;
}

}  // namespace

const char* paramKindName(AnimatorController::ParamKind k) {
    switch (k) {
        case Kind::Bool:
            return "bool";
        case Kind::Float:
            return "float";
        case Kind::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// The index also fits Animator's values_, which is filled in the order of this list.
int AnimatorController::parameterIndex(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& textIn,
                                                              const std::string& path,
                                                              const SpriteLookup& lookup) {
    const Json root = parseJson(textIn, path);
    const JsonReader r(root, path);
    if (!root.is_object()) r.fail("a controller holds an object with \"states\"");
    r.onlyKeys({"sheet", "parameters", "defaultState", "states", "transitions", "comment"});
    auto c = std::make_shared<AnimatorController>();
    c->path_ = path;
    const std::string sheet = r.string("sheet", "");

    if (auto params = r.find("parameters")) {
        if (!params->json().is_object()) params->fail("expected { \"name\": \"bool\", ... }");
        for (auto& [name, def] : params->members("parameter"))
            c->parameters_.push_back(readParameter(name, def));
    }

    // At least one state is required, so index 0 exists and can serve as the default.
    if (!r.has("states") || !r.key("states").json().is_object() || r.key("states").size() == 0)
        r.fail("needs \"states\": { \"name\": { \"frames\": [...] }, ... }");
    for (auto& [name, def] : r.key("states").members("state"))
        c->states_.push_back({name, readClip(def, sheet, lookup)});

    // May be left out when there is a single state: defaultState_ then keeps its initial 0, which
    // is that state's index.
    if (auto def = r.find("defaultState")) {
        const std::string name = def->string();
        c->defaultState_ = c->stateIndex(name);
        if (c->defaultState_ < 0) def->fail("no state \"" + name + "\"");
    } else if (c->states_.size() > 1) {
        r.fail("needs \"defaultState\" (it has more than one state)");
    }

    if (auto list = r.find("transitions")) {
        list->array();
        for (size_t i = 0; i < list->size(); ++i) {
            const JsonReader j = (*list)[i];
            if (!j.json().is_object()) j.fail("expected { \"from\", \"to\", \"conditions\" }");
            j.onlyKeys({"from", "to", "conditions", "exitTime", "toSelf"});
            Transition t;
            // Resolves one end of the transition to a state index. "any" is special only under
            // "from"; under "to" it is looked up like any other state name.
            auto state = [&](const char* key) {
                if (!j.has(key)) j.fail(std::string("needs \"") + key + "\"");
                const JsonReader at = j.key(key);
                const std::string name = at.string();
                if (name == "any" && std::string(key) == "from") return Transition::kAny;
                const int index = c->stateIndex(name);
                if (index < 0) at.fail("no state \"" + name + "\"");
                return index;
            };
            t.from = state("from");
            t.to = state("to");
            t.toSelf = j.boolean("toSelf", t.toSelf);
            // true gives 1 and false gives -1, the same as leaving the key out. Numbers may be
            // fractions, so 2.5 waits for two and a half plays. Negative numbers are refused
            // because a negative value marks "no exit time".
            if (auto e = j.find("exitTime")) {
                if (e->json().is_boolean())
                    t.exitTime = e->boolean() ? 1 : -1;
                else if ((t.exitTime = e->number(-kMaxValue, kMaxValue)) < 0)
                    e->fail("must be 0 or more");
            }
            if (auto conds = j.find("conditions")) {
                conds->array();
                for (size_t k = 0; k < conds->size(); ++k) {
                    const JsonReader at = (*conds)[k];
                    if (!at.has("param")) at.fail("expected { \"param\": name, ... }");
                    at.onlyKeys({"param", "equals", "greater", "less"});
                    Condition cond;
                    const std::string name = at.key("param").string();
                    cond.param = c->parameterIndex(name);
                    if (cond.param < 0) at.fail("no parameter \"" + name + "\"");
                    const Kind kind = c->parameters_[cond.param].kind;
                    // Each key besides "param" counts as a test, and onlyKeys() has limited which
                    // can appear. An entry with both "greater" and "less" counts 2 and is refused;
                    // a range takes two entries for the same parameter, since all conditions must
                    // hold.
                    const size_t tests = at.size() - 1;
                    if (kind == Kind::Trigger) {
                        if (tests != 0) at.fail("trigger \"" + name + "\" takes no test");
                        cond.test = Condition::Test::TriggerSet;
                    } else if (kind == Kind::Bool) {
                        if (tests != 1 || !at.has("equals") ||
                            !at.key("equals").json().is_boolean())
                            at.fail("bool \"" + name + "\" needs \"equals\": true or false");
                        cond.test = Condition::Test::Equals;
                        cond.value = at.key("equals").boolean() ? 1.0f : 0.0f;
                    } else {
                        // Past this check exactly one key is left and it is not "equals", so when
                        // "greater" is absent it must be "less".
                        if (tests != 1 || at.has("equals"))
                            at.fail("float \"" + name + "\" needs \"greater\" or \"less\"");
                        const bool greater = at.has("greater");
                        cond.test = greater ? Condition::Test::Greater : Condition::Test::Less;
                        cond.value =
                            at.key(greater ? "greater" : "less").number(-kMaxValue, kMaxValue);
                    }
                    t.conditions.push_back(cond);
                }
            }
            // With neither, nothing would hold the transition back and it could fire on every
            // frame. An "exitTime" of false without conditions is refused here too.
            if (t.conditions.empty() && t.exitTime < 0)
                j.fail("needs \"conditions\" or \"exitTime\"");
            c->transitions_.push_back(std::move(t));
        }
    }
    return c;
}

}  // namespace gh
