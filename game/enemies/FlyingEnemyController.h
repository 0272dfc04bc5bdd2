#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/core/FloatReference.h"

namespace gh {
class SpriteRenderer;
}

namespace gemhop {

// A flying enemy that loops through its waypoints and, once the player comes within reach,
// dives at the point where the player stood, rests, then patrols or dives again. Its art
// faces left: the sprite is flipped while it heads right.
class FlyingEnemyController : public gh::Component {
  public:
    FloatReference movSpeed;
    FloatReference movSpeedChasing;
    FloatReference distanceToAttackPlayer;
    FloatReference waitAfterAttack;
    std::vector<gh::Ref<gh::SceneObject>> waypoints;  // at least one
    gh::Ref<gh::SpriteRenderer> spriteRenderer;

    int currentPoint = 0;
    gh::Vec3 attackTarget;  // zero: no dive under way
    float attackTimer = 0;

    void onStart() override;
    void onUpdate() override;

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
