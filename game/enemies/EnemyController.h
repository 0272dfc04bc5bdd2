#pragma once
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/core/FloatReference.h"

namespace gh {
class Animator;
class AudioClip;
class AudioSource;
class RigidBody;
class SpriteRenderer;
}  // namespace gh

namespace gemhop {

// A walking enemy that patrols between two bounds, alternating walks and pauses of randomised
// length. Its art faces left: the sprite is flipped while it walks right.
class EnemyController : public gh::Component {
  public:
    FloatReference movSpeed;
    FloatReference moveTime;
    FloatReference waitTime;
    gh::AssetRef<gh::AudioClip> ribbitSound;
    gh::Ref<gh::SceneObject> leftPoint;  // only x counts
    gh::Ref<gh::SceneObject> rightPoint;
    gh::Ref<gh::SpriteRenderer> _sr;

    bool isMovingRight = false;
    float moveTimer = 0;
    float waitTimer = 0;

    void PlayRibbitSound();

    void onStart() override;
    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    void setVelocityX(float x);

    gh::RigidBody* _rb = nullptr;
    gh::Animator* _animator = nullptr;
    gh::AudioSource* _audioSource = nullptr;
};

}  // namespace gemhop
