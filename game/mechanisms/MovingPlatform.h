#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Carries a platform along a closed loop of waypoints at constant speed, setting its position
// directly each frame. Tag the platform "Platform" so the player rides it.
class MovingPlatform : public gh::Component {
  public:
    bool isEnabled = true;
    std::vector<gh::Ref<gh::SceneObject>> waypoints;  // visited in order, then from the first
    float movSpeed = 0;                               // world units per second
    int currentPoint = 0;                             // index of the waypoint being approached
    gh::Ref<gh::SceneObject> platform;                // the object moved

    void Enable() { isEnabled = true; }
    void Disable() { isEnabled = false; }

    void onUpdate() override;
    void onDrawDebug(gh::DebugDraw& draw) override;

    static void registerType(gh::Registry& r);

  private:
    gh::Vec3 debugDrawOffset{0, 0.5f, 0};
    gh::Vec3 debugPlatformSize{1, 1, 1};
};

}  // namespace gemhop
