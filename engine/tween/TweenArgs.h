#pragma once
#include <optional>
#include <string>

#include "engine/core/FieldCodec.h"

namespace gh {

class Scene;
class SceneObject;

enum class LoopType { None, PingPong };

// The keyed arguments of a move. A key not given keeps its default: no offset on that axis
// (move-by) or the axis left where it is (move-to), 1 second, no delay, no loop, exponential
// out.
struct TweenArgs {
    std::optional<float> x{}, y{};  // "x", "y": offset along the own axes, or world target
    float time = 1;                 // "time": seconds of scaled time per leg
    float delay = 0;                // "delay": wait before the move, and before every ping-pong leg
    int easeType = 16;              // "easeType": an easing curve number (Easing.h)
    LoopType loopType = LoopType::None;       // "loopType": "none" or "pingPong"
    std::string oncomplete{};                 // "oncomplete": operation called when a move ends
    SceneObject* oncompletetarget = nullptr;  // "oncompletetarget": default the moved object

    // From a JSON object with the keys above; "oncompletetarget" is an id path ("#a/b")
    // in `scene`. Throws DataError naming `where` for an unknown key or a bad value.
    static TweenArgs fromJson(const Json& keys, Scene& scene, const std::string& where);
};

}  // namespace gh
