#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Animator;
class SpriteRenderer;
}  // namespace gh

namespace gemhop {

// Makes the map's marker look like it walks: while its object moves the animator's
// "isMoving" is set, and the picture faces the way it goes sideways (it keeps its last
// facing when moving straight up or down, or standing).
class MapMarkerLook : public gh::Component {
  public:
    gh::Ref<gh::SpriteRenderer> sprite;
    gh::Ref<gh::Animator> animator;

    void onStart() override;
    void onLateUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    static constexpr float kStill = 1e-4f;
    gh::Vec3 lastPosition;
};

}  // namespace gemhop
