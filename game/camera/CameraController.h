#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

// The level camera: after every frame it stands on the followed object's x and on its height
// clamped to a band, and slides two background layers sideways for parallax.
class CameraController : public gh::Component {
  public:
    static inline CameraController* instance = nullptr;

    bool isEnabledParalaxY = false;  // kept for the data; the backgrounds never move vertically
    gh::Ref<gh::SceneObject> target;
    gh::Ref<gh::SceneObject> farBackground;     // moves with the camera: stands still on screen
    gh::Ref<gh::SceneObject> middleBackground;  // moves by 0.52 of the camera's movement
    float minHeight = 0;
    float maxHeight = 0;
    bool stopFollow = false;

    // Pans the camera to (x, y) of the position over `time` after `delay`, eased out; only
    // shows while following is stopped.
    void MoveToPositionSmoothly(gh::Vec3 targetPosition, float time, float delay);

    void onCreate() override { publish(instance); }
    void onStart() override;
    void onLateUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    float lastXPos = 0;
};

}  // namespace gemhop
