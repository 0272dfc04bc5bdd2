#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"

namespace gh {

class Registry;
class SpriteRenderer;
struct Sprite;

// Plays the state machine of an AnimatorController on its object: keeps the parameters,
// moves between states on the controller's transitions, and shows the current clip frame on
// the object's SpriteRenderer. Advanced once a frame on scaled time, after the per-frame
// hooks (so parameters set there take effect in the same frame), while active and enabled.
//
// Each frame: the state's clock runs on, then the first transition that holds fires ("any"
// transitions first, then the current state's, each in file order), at most one a frame. A
// transition consumes the triggers its conditions test; a trigger no transition uses stays
// set. A parameter the controller does not have (or of another kind) is logged once per
// animator and name and otherwise ignored; reading one gives false or 0.
class Animator : public Component {
  public:
    static void registerType(Registry& registry);

    AssetRef<AnimatorController> controller;

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name);
    float GetFloat(const std::string& name);
    bool GetTrigger(const std::string& name);  // set and not yet consumed

    // The state playing ("" without a controller), and seconds spent in it.
    const std::string& currentState();
    bool isInState(const std::string& name) { return currentState() == name; }
    double stateTime() const { return stateTime_; }
    // The frame shown, as a sprite and as its reference ("" / null when the clip is empty).
    const Sprite* currentFrame();
    std::string currentFrameRef();

    // One frame of scaled time; called by the AnimatorSystem.
    void advance(double dt);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

  private:
    using Kind = AnimatorController::ParamKind;
    bool bind();
    int param(const std::string& name, Kind kind);
    bool holds(const AnimatorController::Transition& t) const;
    void enter(int state);
    int frameIndex() const;
    void show();

    const AnimatorController* bound_ = nullptr;
    std::vector<float> values_;
    int state_ = -1;
    double stateTime_ = 0;
    std::set<std::string> warned_;
    SpriteRenderer* renderer_ = nullptr;  // the object's first, once found
};

}  // namespace gh
