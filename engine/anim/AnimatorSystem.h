#pragma once
#include "engine/core/SceneSystem.h"

namespace gh {

class Scene;

// Advances the scene's active animators once a frame on scaled time, after the per-frame
// hooks, so a paused game holds every animation.
class AnimatorSystem : public SceneSystem {
  public:
    explicit AnimatorSystem(Scene& scene) : scene_(&scene) {}
    void afterUpdate(float scaledDt) override;

  private:
    Scene* scene_;
};

}  // namespace gh
