#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/DataError.h"
#include "engine/data/SceneLoader.h"

namespace gh {

namespace {

using Kind = AnimatorController::ParamKind;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw DataError(where + ": " + what);
}

void onlyKeys(const Json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto& [key, v] : j.items()) {
        bool known = false;
        std::string list;
        for (const char* k : keys) {
            known = known || key == k;
            list += (list.empty() ? "" : ", ") + std::string(k);
        }
        if (!known) fail(where, "unknown key \"" + key + "\" (expected " + list + ")");
    }
}

float number(const Json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number, got " + jsonTypeName(j));
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e30) fail(where, "number out of range");
    return static_cast<float>(d);
}

std::string text(const Json& j, const std::string& where) {
    if (!j.is_string()) fail(where, "expected a string, got " + jsonTypeName(j));
    return j.get<std::string>();
}

AnimatorController::Parameter readParameter(const std::string& name, const Json& j,
                                            const std::string& where) {
    AnimatorController::Parameter p;
    p.name = name;
    const Json* type = &j;
    const Json* def = nullptr;
    if (j.is_object()) {
        onlyKeys(j, {"type", "default"}, where);
        if (!j.contains("type")) fail(where, "needs \"type\": \"bool\", \"float\" or \"trigger\"");
        type = &j["type"];
        if (j.contains("default")) def = &j["default"];
    }
    const std::string t = type->is_string() ? type->get<std::string>() : "";
    if (t == "bool")
        p.kind = Kind::Bool;
    else if (t == "float")
        p.kind = Kind::Float;
    else if (t == "trigger")
        p.kind = Kind::Trigger;
    else
        fail(where,
             "a parameter is \"bool\", \"float\" or \"trigger\", or an object with that "
             "\"type\" and a \"default\"");
    if (def) {
        if (p.kind == Kind::Float)
            p.defaultValue = number(*def, where + ", default");
        else if (p.kind == Kind::Bool && def->is_boolean())
            p.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
        else
            fail(where + ", default",
                 p.kind == Kind::Bool ? "expected true or false" : "a trigger has no default");
    }
    return p;
}

AnimatorController::Clip readClip(const Json& j, const std::string& sheet,
                                  const AnimatorController::SpriteLookup& lookup,
                                  const std::string& where) {
    AnimatorController::Clip c;
    if (!j.is_object()) fail(where, "expected { \"frames\": [...], \"fps\": n, \"loop\": true }");
    onlyKeys(j, {"frames", "fps", "loop", "sheet"}, where);
    std::string ownSheet = sheet;
    if (j.contains("sheet")) ownSheet = text(j["sheet"], where + ", sheet");
    if (j.contains("fps")) {
        c.fps = number(j["fps"], where + ", fps");
        if (!(c.fps > 0)) fail(where + ", fps", "must be greater than 0");
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail(where + ", loop", "expected true or false");
        c.loop = j["loop"].get<bool>();
    }
    if (!j.contains("frames") || !j["frames"].is_array())
        fail(where, "needs \"frames\": a list of sprite names");
    const Json& frames = j["frames"];
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string at = where + ", frames[" + std::to_string(i) + "]";
        std::string ref = text(frames[i], at);
        if (ref.find('#') == std::string::npos) {
            if (ownSheet.empty())
                fail(at, "\"" + ref + "\" names no sheet: give \"sheet\" or a full reference");
            ref = ownSheet + "#" + ref;
        }
        try {
            c.frames.push_back(lookup(ref));
        } catch (const DataError& e) {
            fail(at, e.what());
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
    return "?";
}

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
    Json root = SceneLoader::parse(textIn, path);
    if (!root.is_object()) fail(path, "a controller holds an object with \"states\"");
    onlyKeys(root, {"sheet", "parameters", "defaultState", "states", "transitions", "comment"},
             path);
    auto c = std::make_shared<AnimatorController>();
    c->path_ = path;
    std::string sheet;
    if (root.contains("sheet")) sheet = text(root["sheet"], path + ": sheet");

    if (root.contains("parameters")) {
        const Json& params = root["parameters"];
        if (!params.is_object())
            fail(path + ": parameters", "expected { \"name\": \"bool\", ... }");
        for (auto& [name, def] : params.items())
            c->parameters_.push_back(
                readParameter(name, def, path + ": parameter \"" + name + "\""));
    }

    if (!root.contains("states") || !root["states"].is_object() || root["states"].empty())
        fail(path, "needs \"states\": { \"name\": { \"frames\": [...] }, ... }");
    for (auto& [name, def] : root["states"].items())
        c->states_.push_back(
            {name, readClip(def, sheet, lookup, path + ": state \"" + name + "\"")});

    if (root.contains("defaultState")) {
        std::string name = text(root["defaultState"], path + ": defaultState");
        c->defaultState_ = c->stateIndex(name);
        if (c->defaultState_ < 0) fail(path + ": defaultState", "no state \"" + name + "\"");
    } else if (c->states_.size() > 1) {
        fail(path, "needs \"defaultState\" (it has more than one state)");
    }

    if (root.contains("transitions")) {
        const Json& list = root["transitions"];
        if (!list.is_array()) fail(path + ": transitions", "expected a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = path + ": transitions[" + std::to_string(i) + "]";
            const Json& j = list[i];
            if (!j.is_object()) fail(where, "expected { \"from\", \"to\", \"conditions\" }");
            onlyKeys(j, {"from", "to", "conditions", "exitTime", "toSelf"}, where);
            Transition t;
            auto state = [&](const char* key) {
                if (!j.contains(key)) fail(where, std::string("needs \"") + key + "\"");
                std::string name = text(j[key], where + ", " + key);
                if (name == "any" && std::string(key) == "from") return Transition::kAny;
                int index = c->stateIndex(name);
                if (index < 0) fail(where + ", " + key, "no state \"" + name + "\"");
                return index;
            };
            t.from = state("from");
            t.to = state("to");
            if (j.contains("toSelf")) {
                if (!j["toSelf"].is_boolean()) fail(where + ", toSelf", "expected true or false");
                t.toSelf = j["toSelf"].get<bool>();
            }
            if (j.contains("exitTime")) {
                const Json& e = j["exitTime"];
                if (e.is_boolean())
                    t.exitTime = e.get<bool>() ? 1 : -1;
                else if ((t.exitTime = number(e, where + ", exitTime")) < 0)
                    fail(where + ", exitTime", "must be 0 or more");
            }
            if (j.contains("conditions")) {
                const Json& conds = j["conditions"];
                if (!conds.is_array()) fail(where + ", conditions", "expected a list");
                for (size_t k = 0; k < conds.size(); ++k) {
                    const std::string at = where + ", conditions[" + std::to_string(k) + "]";
                    const Json& cj = conds[k];
                    if (!cj.is_object() || !cj.contains("param"))
                        fail(at, "expected { \"param\": name, ... }");
                    onlyKeys(cj, {"param", "equals", "greater", "less"}, at);
                    Condition cond;
                    const std::string name = text(cj["param"], at + ", param");
                    cond.param = c->parameterIndex(name);
                    if (cond.param < 0) fail(at, "no parameter \"" + name + "\"");
                    const Kind kind = c->parameters_[cond.param].kind;
                    const size_t tests = cj.size() - 1;
                    if (kind == Kind::Trigger) {
                        if (tests != 0) fail(at, "trigger \"" + name + "\" takes no test");
                        cond.test = Condition::Test::TriggerSet;
                    } else if (kind == Kind::Bool) {
                        if (tests != 1 || !cj.contains("equals") || !cj["equals"].is_boolean())
                            fail(at, "bool \"" + name + "\" needs \"equals\": true or false");
                        cond.test = Condition::Test::Equals;
                        cond.value = cj["equals"].get<bool>() ? 1.0f : 0.0f;
                    } else {
                        if (tests != 1 || cj.contains("equals"))
                            fail(at, "float \"" + name + "\" needs \"greater\" or \"less\"");
                        const bool greater = cj.contains("greater");
                        cond.test = greater ? Condition::Test::Greater : Condition::Test::Less;
                        cond.value = number(cj[greater ? "greater" : "less"], at);
                    }
                    t.conditions.push_back(cond);
                }
            }
            if (t.conditions.empty() && t.exitTime < 0)
                fail(where, "needs \"conditions\" or \"exitTime\"");
            c->transitions_.push_back(std::move(t));
        }
    }
    return c;
}

}  // namespace gh
