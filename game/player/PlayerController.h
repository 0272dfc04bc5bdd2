#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace gh {
class Animator;
class FixedJoystick;
class RigidBody;
class SpriteRenderer;
}  // namespace gh

namespace gemhop {

// Runs and jumps the player character from the on-screen joystick and jump requests, with a
// short grace period after leaving the ground and one air jump once the double jump is
// unlocked. Rides objects tagged "Platform" by becoming their child while touching them.
class PlayerController : public gh::Component {
  public:
    static inline PlayerController* instance = nullptr;

    float _horizontalSpeed = 7;
    float _jumpSpeed = 12;
    gh::LayerMask _groundLayerMask;
    float _bounceVelocity = 0;
    bool enableDoubleJump = false;
    gh::Ref<gh::SceneObject> stompBox;
    float idleTime = 25;
    gh::Ref<gh::SceneObject> _groundReferencePoint;  // centre of the ground check, at the feet
    float _knockBackTime = 0;
    float _knockBackTimer = 0;
    float _knockBackVelocity = 0;
    bool stopInput = false;
    gh::ActionList OnIdle;    // filled at run time
    bool jumpButton = false;  // a jump request is pending
    static constexpr float hangTime = 0.14f;
    float hangTimer = 0;
    float idleTimer = 0;

    void JumpInput() { jumpButton = true; }
    void StopInput();
    void EnableInput() { stopInput = false; }
    void KnockBack();
    void LittleKnockBack();
    void Bounce();
    void Bounce(float speed);
    void EnableDoubleJump() { enableDoubleJump = true; }
    gh::SceneObject* GetStompBox() const { return stompBox.get(); }

    bool isGrounded() const { return _isGrounded; }
    bool canDoubleJump() const { return _canDoubleJump; }

    void onCreate() override { publish(instance); }
    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const gh::Contact& c) override;
    void onCollisionLeave(const gh::Contact& c) override;

    static void registerType(gh::Registry& r);

  private:
    static constexpr float kGroundCheckRadius = 0.14f;
    static constexpr float kRunSnap = 0.48f;

    void run(float h);
    void jump();
    void face(float h);
    void setVelocity(float x, float y);
    float velocityX() const;
    float velocityY() const;

    gh::RigidBody* _rb = nullptr;
    gh::SpriteRenderer* _sr = nullptr;
    gh::Animator* _animator = nullptr;
    gh::Ref<gh::FixedJoystick> joystick;  // found at set-up; on another object
    bool _isGrounded = false;
    bool _canDoubleJump = false;
};

}  // namespace gemhop
