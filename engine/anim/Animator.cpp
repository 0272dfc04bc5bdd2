/*
 * Runs a controller's state machine for one object and puts the resulting frame on its
 * SpriteRenderer. Parameters of all three kinds are kept as floats in values_, in the order of the
 * controller's own list, so one index serves both. The setters and getters reach bind() through
 * param(), while advance(), show() and the state queries call it themselves. holds() and
 * frameIndex() do not bind, so their callers must have done so.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace gh {

void Animator::registerType(Registry& r) {
    r.component<Animator>("Animator")
        .field("controller", &Animator::controller)
        .op("SetBool", &Animator::SetBool)
        .op("SetFloat", &Animator::SetFloat)
        .op("SetTrigger", &Animator::SetTrigger)
        .op("ResetTrigger", &Animator::ResetTrigger);
}

namespace {
// Lets currentState() return a reference even without a controller, where a temporary would
// dangle.
const std::string kNoState;
}

// Compares the controller with the one last bound, so a swap takes effect at the next call that
// binds. True means bound_ is set and that values_ and state_ belong to it.
bool Animator::bind() {
    const AnimatorController* c = controller.get();
    if (c == bound_) return c != nullptr;
    // First use, or the controller was swapped: start over from its defaults.
    bound_ = c;
    values_.clear();
    state_ = -1;
    stateTime_ = 0;
    if (!c) return false;
    for (auto& p : c->parameters()) values_.push_back(p.defaultValue);
    state_ = c->defaultState();
    return true;
}

// Gives the index into values_, or -1 when the caller must do nothing. warned_ is keyed by name
// alone and is kept across a controller swap, so a name already logged stays quiet even if it
// later fails for another reason.
int Animator::param(const std::string& name, Kind kind) {
    const bool ok = bind();
    int i = ok ? bound_->parameterIndex(name) : -1;
    if (i >= 0 && bound_->parameters()[i].kind == kind) return i;
    if (warned_.insert(name).second) {
        std::string why;
        if (!ok)
            why = "has no controller";
        else if (i < 0)
            why = "has no parameter \"" + name + "\" in " + bound_->path();
        else
            why = "parameter \"" + name + "\" of " + bound_->path() + " is a " +
                  paramKindName(bound_->parameters()[i].kind) + ", not a " + paramKindName(kind);
        log().warn("'" + object().idPath() + "': Animator " + why + "; \"" + name +
                   "\" is ignored");
    }
    return -1;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int i = param(name, Kind::Bool); i >= 0) values_[i] = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = param(name, Kind::Float); i >= 0) values_[i] = value;
}
void Animator::SetTrigger(const std::string& name) {
    if (int i = param(name, Kind::Trigger); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = param(name, Kind::Trigger); i >= 0) values_[i] = 0;
}
bool Animator::GetBool(const std::string& name) {
    int i = param(name, Kind::Bool);
    return i >= 0 && values_[i] != 0;
}
float Animator::GetFloat(const std::string& name) {
    int i = param(name, Kind::Float);
    return i >= 0 ? values_[i] : 0.0f;
}
bool Animator::GetTrigger(const std::string& name) {
    int i = param(name, Kind::Trigger);
    return i >= 0 && values_[i] != 0;
}

const std::string& Animator::currentState() {
    return bind() ? bound_->states()[state_].name : kNoState;
}

// Counts whole frames since the state began. With 4 frames at 8 fps, 0.7 seconds gives floor(5.6)
// = 5: a looping clip shows frame 5 mod 4 = 1, a clip played once stays on frame 3. An empty clip
// gives -1.
int Animator::frameIndex() const {
    const auto& clip = bound_->states()[state_].clip;
    const auto n = static_cast<double>(clip.frames.size());
    if (n == 0) return -1;
    const double f = std::floor(stateTime_ * clip.fps);
    // fmod keeps a long-running loop in range without overflowing an integer.
    return static_cast<int>(clip.loop ? std::fmod(f, n) : std::min(f, n - 1));
}

const Sprite* Animator::currentFrame() {
    if (!bind()) return nullptr;
    int i = frameIndex();
    return i < 0 ? nullptr : bound_->states()[state_].clip.frames[i];
}

std::string Animator::currentFrameRef() {
    if (!bind()) return {};
    int i = frameIndex();
    return i < 0 ? std::string() : bound_->states()[state_].clip.refs[i];
}

bool Animator::holds(const AnimatorController::Transition& t) const {
    using Test = AnimatorController::Condition::Test;
    // Exit time is counted in clip lengths: 2 frames at 8 fps last 0.25 seconds, so an exitTime of
    // 2 blocks until 0.5. An empty clip has length 0 and does not block.
    if (t.exitTime >= 0) {
        const double length = bound_->states()[state_].clip.length();
        if (length > 0 && stateTime_ < t.exitTime * length) return false;
    }
    for (auto& c : t.conditions) {
        const float v = values_[c.param];
        switch (c.test) {
            case Test::Equals:
                if (v != c.value) return false;
                break;
            case Test::Greater:
                // In this form a NaN stored by SetFloat fails the test; v <= c.value would let it
                // through.
                if (!(v > c.value)) return false;
                break;
            case Test::Less:
                if (!(v < c.value)) return false;
                break;
            case Test::TriggerSet:
                if (v == 0) return false;
                break;
        }
    }
    return true;
}

// Time past the exit point is dropped, not carried into the new state. Entering the current state
// again replays its clip.
void Animator::enter(int state) {
    state_ = state;
    stateTime_ = 0;
}

void Animator::advance(double dt) {
    if (!bind()) return;
    stateTime_ += dt;
    const AnimatorController::Transition* fired = nullptr;
    for (int pass = 0; pass < 2 && !fired; ++pass)
        for (auto& t : bound_->transitions()) {
            const bool any = t.from == AnimatorController::Transition::kAny;
            if (any != (pass == 0)) continue;
            if (!any && t.from != state_) continue;
            // Without this, an "any" transition whose conditions stay true would re-enter its own
            // state every frame and hold the clip at its start.
            if (any && t.to == state_ && !t.toSelf) continue;
            if (holds(t)) {
                fired = &t;
                break;
            }
        }
    if (fired) {
        // Only the fired transition's triggers are cleared, so a trigger tested by a transition
        // that lost out this frame can still fire a later one.
        for (auto& c : fired->conditions)
            if (c.test == AnimatorController::Condition::Test::TriggerSet) values_[c.param] = 0;
        enter(fired->to);
    }
    // Comes after the transition, so the new state's first frame appears in the same frame.
    show();
}

void Animator::onEnable() {
    if (auto* sys = scene().findSystem<AnimatorSystem>()) sys->add(this);
}

// The system keeps plain pointers and calls through them, so an animator has to leave the list
// when it is disabled.
void Animator::onDisable() {
    if (auto* sys = scene().findSystem<AnimatorSystem>()) sys->remove(this);
}

// Puts up a frame without waiting for advance(), which the system does not call while scaled time
// stands still.
void Animator::onStart() {
    show();
}

void Animator::show() {
    // Set every frame, so the animator has the last word on the sprite it plays; an empty
    // clip leaves the sprite as it is.
    if (!bind()) return;
    const Sprite* frame = currentFrame();
    if (!frame) return;
    // Components stay on their object for its whole life, so the renderer found once is the
    // one to use until then.
    if (!renderer_) renderer_ = object().getComponent<SpriteRenderer>();
    if (renderer_) renderer_->setSprite(frame);
}

}  // namespace gh
