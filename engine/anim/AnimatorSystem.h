#pragma once
#include <vector>

#include "engine/core/SceneSystem.h"

namespace gh {

class Animator;
class Scene;

// Advances the scene's active animators once a frame on scaled time, after the per-frame
// hooks, so a paused game holds every animation.
class AnimatorSystem : public SceneSystem {
  public:
    explicit AnimatorSystem(Scene&) {}
    void afterUpdate(float scaledDt) override;

    // Animators list themselves while active and enabled, so a frame walks only them.
    void add(Animator* a) { active_.push_back(a); }
    void remove(Animator* a);

  private:
    std::vector<Animator*> active_;
};

}  // namespace gh
