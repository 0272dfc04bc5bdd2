/*
 * Turns the joystick and pending jump requests into the body's velocity once a frame. The update
 * checks the ground, sets the grace timer from the result, then runs, jumps and turns the sprite.
 * While the knock-back timer runs, steering is left out so that the throw is not overwritten. A
 * pause or stopped input skips all of this, timers included, and only the animator is still fed.
 */
#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/FixedJoystick.h"
#include "game/core/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/PauseMenu.h"
#include "game/core/SoundSlot.h"

namespace gemhop {

void PlayerController::onStart() {
    _rb = getComponent<gh::RigidBody>();
    _sr = getComponent<gh::SpriteRenderer>();
    _animator = getComponent<gh::Animator>();
    // This only switches the ability on; one authored as enabled stays enabled whatever the stored
    // data says.
    if (DataManager::GetEnabledDoubleJump()) enableDoubleJump = true;
    idleTimer = idleTime;
    joystick = scene().find<gh::FixedJoystick>();
}

void PlayerController::onUpdate() {
    const float dt = deltaTime();
    const bool paused = PauseMenu::instance && PauseMenu::instance->isPaused();
    if (!paused && !stopInput) {
        idleTimer -= dt;
        // Without steering, the default 25 seconds make the list fire about every 25 seconds,
        // since the timer is wound up again after each firing.
        if (idleTimer <= 0) {
            OnIdle.fire();
            idleTimer = idleTime;
        }
        // With no reference point the last ground result stands.
        if (_groundReferencePoint) {
            const gh::Vec3 feet = _groundReferencePoint->position();
            _isGrounded = scene().system<gh::PhysicsWorld>().overlapCircle(
                              {feet.x, feet.y}, kGroundCheckRadius, _groundLayerMask) != nullptr;
        }
        // The grace timer stands still during a knock-back, and a jump request made meanwhile
        // stays pending until steering returns.
        if (_knockBackTimer > 0) {
            _knockBackTimer -= dt;
        } else {
            const float h = joystick ? joystick->Horizontal() : 0.0f;
            // Must come before the jump, which reads this timer. At 0.05 seconds a frame, 0.14
            // leaves 0.09 and 0.04 in the first two airborne frames, where a jump still counts as
            // a ground jump, and -0.01 in the third, where it does not.
            if (_isGrounded)
                hangTimer = hangTime;
            else
                hangTimer -= dt;
            if (h != 0) idleTimer = idleTime;
            run(h);
            jump();
            face(h);
        }
    }
    if (_animator) {
        _animator->SetBool("isGrounded", _isGrounded);
        // Named "verticalSpeed" in the controller, but it is the horizontal speed that drives
        // the run animation.
        _animator->SetFloat("verticalSpeed", std::fabs(velocityX()));
    }
}

void PlayerController::run(float h) {
    float input = h;
    // Beyond 0.48 either way the stick counts as fully pushed: at the default speed of 7, an input
    // of 0.5 runs at 7 while 0.3 runs at 2.1.
    if (h > kRunSnap)
        input = 1;
    else if (h < -kRunSnap)
        input = -1;
    // The vertical speed is passed back unchanged, so running does not disturb a jump or a fall.
    setVelocity(input * _horizontalSpeed, velocityY());
}

void PlayerController::jump() {
    if (!jumpButton) return;
    auto jumpNow = [this] {
        if (AudioManager::instance) AudioManager::instance->PlaySFX(SoundSlot::Jump);
        setVelocity(velocityX(), _jumpSpeed);
        jumpButton = false;
    };
    if (hangTimer > 0) {
        jumpNow();
        // A ground jump grants the one air jump, and the air jump spends it.
        _canDoubleJump = true;
    } else if (!enableDoubleJump) {
        // Stays pending: performed as a ground jump on landing.
    } else if (_canDoubleJump) {
        jumpNow();
        _canDoubleJump = false;
    } else {
        // With the air jump spent the request is dropped; left pending, it would turn into a jump
        // on landing.
        jumpButton = false;
    }
}

// A centred stick keeps the last facing, which KnockBack reads to choose its direction.
void PlayerController::face(float h) {
    if (!_sr) return;
    if (h < 0)
        _sr->flipX = true;
    else if (h > 0)
        _sr->flipX = false;
}

void PlayerController::StopInput() {
    stopInput = true;
    setVelocity(0, 0);
}

void PlayerController::KnockBack() {
    _knockBackTimer = _knockBackTime;
    // The upward speed has to be set first, because the next call reads it back as its vertical
    // part. With a knock-back speed of 5, a player facing left gets (0, 5) and then (5, 5); one
    // facing right ends at (-5, 5).
    setVelocity(0, _knockBackVelocity);
    const bool facingLeft = _sr && _sr->flipX;
    // Thrown backwards, away from where it faces, and upwards at the same speed.
    setVelocity(facingLeft ? _knockBackVelocity : -_knockBackVelocity, velocityY());
    if (_animator) _animator->SetTrigger("hurt");
}

void PlayerController::LittleKnockBack() {
    _knockBackTimer = _knockBackTime;
    setVelocity(velocityX(), _knockBackVelocity);
}

void PlayerController::Bounce() {
    // The vertical speed is replaced, not added to, so a fast fall and a slow one bounce equally
    // high.
    setVelocity(velocityX(), _bounceVelocity);
}

void PlayerController::Bounce(float speed) {
    setVelocity(velocityX(), speed);
}

void PlayerController::onCollisionEnter(const gh::Contact& c) {
    if (c.otherTag != "Platform" || !c.other) return;
    // It rides the platform as its child, and stays behind when the platform is destroyed.
    object().detachOnParentDestroy = true;
    object().setParent(c.other);
}

void PlayerController::onCollisionLeave(const gh::Contact& c) {
    // The parent is compared first, so leaving one platform does not detach a player who already
    // rides another.
    if (c.otherTag == "Platform" && object().parent() == c.other) object().setParent(nullptr);
}

void PlayerController::setVelocity(float x, float y) {
    // Without a body, writes are ignored and the two readers return 0, so callers need no test of
    // their own.
    if (_rb) _rb->setVelocity({x, y});
}

float PlayerController::velocityX() const {
    return _rb ? _rb->velocity().x : 0.0f;
}
float PlayerController::velocityY() const {
    return _rb ? _rb->velocity().y : 0.0f;
}

void PlayerController::registerType(gh::Registry& r) {
    // Bounce has two overloads, so each registration needs a cast to say which one it means.
    r.component<PlayerController>("PlayerController")
        .field("_horizontalSpeed", &PlayerController::_horizontalSpeed)
        .field("_jumpSpeed", &PlayerController::_jumpSpeed)
        .field("_groundLayerMask", &PlayerController::_groundLayerMask)
        .field("_bounceVelocity", &PlayerController::_bounceVelocity)
        .field("enableDoubleJump", &PlayerController::enableDoubleJump)
        .field("stompBox", &PlayerController::stompBox, gh::kRequired)
        .field("idleTime", &PlayerController::idleTime)
        .state("_isGrounded", &PlayerController::_isGrounded)
        .state("_canDoubleJump", &PlayerController::_canDoubleJump)
        .field("_groundReferencePoint", &PlayerController::_groundReferencePoint, gh::kRequired)
        .field("_knockBackTime", &PlayerController::_knockBackTime)
        .field("_knockBackTimer", &PlayerController::_knockBackTimer)
        .field("_knockBackVelocity", &PlayerController::_knockBackVelocity)
        .state("stopInput", &PlayerController::stopInput)
        .state("OnIdle", &PlayerController::OnIdle)
        .state("jumpButton", &PlayerController::jumpButton)
        .state("hangTimer", &PlayerController::hangTimer)
        .state("idleTimer", &PlayerController::idleTimer)
        .op("JumpInput", &PlayerController::JumpInput)
        .op("StopInput", &PlayerController::StopInput)
        .op("EnableInput", &PlayerController::EnableInput)
        .op("KnockBack", &PlayerController::KnockBack)
        .op("LittleKnockBack", &PlayerController::LittleKnockBack)
        .op("Bounce", static_cast<void (PlayerController::*)()>(&PlayerController::Bounce))
        .op("Bounce", static_cast<void (PlayerController::*)(float)>(&PlayerController::Bounce))
        .op("EnableDoubleJump", &PlayerController::EnableDoubleJump);
}

}  // namespace gemhop
