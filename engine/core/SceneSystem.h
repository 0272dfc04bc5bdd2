#pragma once

namespace gh {

class Scene;
class SceneObject;

// A per-scene part of a runtime module (physics world, tweens, widgets...), created with
// each scene from the factories the modules install on the runtime. The stages follow the
// frame order of Runtime::frame.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void physicsStage(float /*scaledDt*/) {}  // 3: fixed steps and contact events
    virtual void afterUpdate(float /*scaledDt*/) {}   // 5: tweens (routines follow)
    virtual void afterLateUpdate() {}                 // 7: pointer delivery
    virtual void objectDestroyed(SceneObject&) {}     // 9: before the object is freed
};

}  // namespace gh
