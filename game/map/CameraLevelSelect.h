#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gemhop {

// The world map's camera: after every frame it stands on the target's x and y, each clamped
// to the map's rectangle, keeping its own z. No smoothing.
class CameraLevelSelect : public gh::Component {
  public:
    gh::Vec2 minPos;
    gh::Vec2 maxPos;
    gh::Ref<gh::SceneObject> target;

    void onLateUpdate() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
