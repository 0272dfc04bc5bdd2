#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh {

struct Sprite;

// An animation state machine, anim/<name>.controller.json:
//   { "sheet": "art/player.sheet.json",
//     "parameters": { "isGrounded": "bool", "verticalSpeed": { "type": "float", "default": 0 },
//                     "hurt": "trigger" },
//     "defaultState": "idle",
//     "states": { "idle": { "frames": ["idle_0", "idle_1"], "fps": 8, "loop": true },
//                 "hurt": { "frames": ["hurt_0", "hurt_1"], "fps": 12, "loop": false } },
//     "transitions": [
//       { "from": "any", "to": "hurt", "conditions": [ { "param": "hurt" } ] },
//       { "from": "hurt", "to": "idle", "exitTime": true },
//       { "from": "idle", "to": "fall", "conditions": [ { "param": "isGrounded", "equals": false },
//                                                      { "param": "verticalSpeed", "less": 0 } ] }
//                                                      ] }
//
// Frames name sprites of "sheet" (a state may name its own "sheet"), or are full references
// "art/x.sheet.json#name". "fps" defaults to 12 and "loop" to true. A condition tests a bool
// ("equals"), a float ("greater" or "less", strictly) or that a trigger is set (no other key).
// "exitTime" holds a transition back until the state's clip has played that many times
// through (true = 1); a transition with it needs no condition. "toSelf" lets an "any"
// transition restart the state it is already in.
class AnimatorController {
  public:
    enum class ParamKind { Bool, Float, Trigger };
    struct Parameter {
        std::string name;
        ParamKind kind = ParamKind::Bool;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    struct Clip {
        std::vector<const Sprite*> frames;
        std::vector<std::string> refs;  // the same frames as references
        float fps = 12;
        bool loop = true;
        double length() const { return fps > 0 ? frames.size() / static_cast<double>(fps) : 0; }
    };
    struct State {
        std::string name;
        Clip clip;
    };
    struct Condition {
        enum class Test { Equals, Greater, Less, TriggerSet };
        int param = 0;
        Test test = Test::TriggerSet;
        float value = 0;
    };
    struct Transition {
        static constexpr int kAny = -1;
        int from = kAny;
        int to = 0;
        std::vector<Condition> conditions;
        double exitTime = -1;  // negative: none
        bool toSelf = false;
    };

    // Finds the sprite a full reference names; throws DataError for an unknown one.
    using SpriteLookup = std::function<const Sprite*(const std::string& ref)>;
    // Parses a controller; `path` names it in errors (DataError).
    static std::shared_ptr<AnimatorController> parse(const std::string& text,
                                                     const std::string& path,
                                                     const SpriteLookup& lookup);

    const std::string& path() const { return path_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    // Indices, or -1.
    int parameterIndex(const std::string& name) const;
    int stateIndex(const std::string& name) const;

  private:
    std::string path_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;
};

const char* paramKindName(AnimatorController::ParamKind k);

}  // namespace gh
