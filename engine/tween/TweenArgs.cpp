/*
 * Reads the arguments of a move from a JSON object, key by key, into a TweenArgs that starts with
 * its defaults. The small lambdas check a value's kind and range and report through one shared
 * failure path, so that messages name both the place and the key. The first bad key ends the
 * reading.
 */
#include "engine/tween/TweenArgs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/tween/Easing.h"

namespace gh {

TweenArgs TweenArgs::fromJson(const Json& keys, Scene& scene, const std::string& where) {
    // Always throws, so the code after a failed check does not run.
    auto fail = [&](const std::string& key, const std::string& msg) {
        throw DataError(where + ": tween key \"" + key + "\": " + msg);
    };
    if (!keys.is_object()) throw DataError(where + ": tween arguments must be an object");
    auto number = [&](const std::string& key, const Json& v) {
        if (!v.is_number()) fail(key, "expected a number, got " + jsonTypeName(v));
        double d = v.get<double>();
        // Compared as a double before narrowing: 1e39 is finite here but lies beyond the float
        // maximum of about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            fail(key, "number out of range");
        return static_cast<float>(d);
    };
    auto text = [&](const std::string& key, const Json& v) {
        if (!v.is_string()) fail(key, "expected a string, got " + jsonTypeName(v));
        return v.get<std::string>();
    };
    TweenArgs a;
    for (auto& [key, v] : keys.items()) {
        if (key == "x") {
            a.x = number(key, v);
        } else if (key == "y") {
            a.y = number(key, v);
        } else if (key == "time") {
            // A negative time or delay is accepted here; TweenSystem::add() turns it into 0.
            a.time = number(key, v);
        } else if (key == "delay") {
            a.delay = number(key, v);
        } else if (key == "easeType") {
            if (!v.is_number_integer() || !validEase(v.get<int64_t>()))
                fail(key, "expected a curve number 0.." + std::to_string(kEaseCurveCount - 1));
            a.easeType = v.get<int>();
        } else if (key == "loopType") {
            std::string s = text(key, v);
            if (s == "none")
                a.loopType = LoopType::None;
            else if (s == "pingPong")
                a.loopType = LoopType::PingPong;
            else
                fail(key, "expected \"none\" or \"pingPong\", got \"" + s + "\"");
        } else if (key == "oncomplete") {
            a.oncomplete = text(key, v);
        } else if (key == "oncompletetarget") {
            std::string path = text(key, v);
            // The leading # is optional: "#a/b" and "a/b" look up the same path, and the message
            // below puts it back.
            if (path.rfind('#', 0) == 0) path.erase(0, 1);
            // Looked up while reading, so the target must already be in the scene at that moment.
            a.oncompletetarget = scene.findByPath(path);
            if (!a.oncompletetarget) fail(key, "no object \"#" + path + "\" in the scene");
        } else {
            // Refused so that a misspelt key, such as "Time", does not silently leave the default
            // in force.
            fail(key, "unknown key");
        }
    }
    return a;
}

}  // namespace gh
