/*
 * Patrols by two countdowns that take turns. While moveTimer is zero or more the enemy walks and
 * turns at its bounds; once it is negative, waitTimer runs and the enemy stands still. The phase
 * that runs out draws the length of the other, which is what keeps the cycle going. Walking sets
 * only the horizontal velocity of the body, so the physics engine does the actual moving.
 */
#include "game/enemies/EnemyController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"

namespace gemhop {

void EnemyController::onStart() {
    // These pointers are used later without a null test; validation makes sure that all three
    // components are on the object.
    _rb = getComponent<gh::RigidBody>();
    _animator = getComponent<gh::Animator>();
    _audioSource = getComponent<gh::AudioSource>();
    // The bounds stay where they are in the world while the enemy walks.
    leftPoint->setParent(nullptr);
    rightPoint->setParent(nullptr);
    isMovingRight = true;
    moveTimer = moveTime.value();  // the first walk is not randomised
}

void EnemyController::onUpdate() {
    const float dt = deltaTime();
    if (moveTimer >= 0) {
        moveTimer -= dt;
        // The bound is tested after the velocity is set: the turn shows on the next frame.
        if (isMovingRight) {
            _sr->flipX = true;
            setVelocityX(movSpeed.value());
            // Only the bound ahead is tested. An enemy pushed beyond the right one turns once and
            // walks back, where testing both would not tell it which way to go.
            if (object().position().x >= rightPoint->position().x) isMovingRight = false;
        } else {
            _sr->flipX = false;
            setVelocityX(-movSpeed.value());
            if (object().position().x <= leftPoint->position().x) isMovingRight = true;
        }
        // Usually the timer is now below 0, which sends the next frame to the pause. Landing
        // exactly on 0 gives one more walking frame and a fresh draw.
        if (moveTimer <= 0) {
            const float w = waitTime.value();
            // A waitTime of 2 gives a pause between 1.4 and 2.8 seconds.
            waitTimer = random().range(0.7f * w, 1.4f * w);
        }
        _animator->SetBool("isMoving", true);
    } else if (waitTimer >= 0) {
        waitTimer -= dt;
        // Repeated on every frame of the pause, so a push from something else does not leave the
        // enemy sliding.
        setVelocityX(0);
        if (waitTimer <= 0) {
            const float m = moveTime.value();
            // Making moveTimer zero or more is what ends the pause, since onUpdate() tests it
            // first. waitTimer keeps its spent value until the next walk is over.
            moveTimer = random().range(0.7f * m, 1.4f * m);
        }
        _animator->SetBool("isMoving", false);
    }
}

// Passes the current vertical velocity back in, so walking and pausing do not cancel a fall.
void EnemyController::setVelocityX(float x) {
    _rb->setVelocity({x, _rb->velocity().y});
}

void EnemyController::PlayRibbitSound() {
    // A pitch up to a tenth higher or lower keeps repeated croaks from sounding identical.
    _audioSource->setPitch(random().range(0.9f, 1.1f));
    _audioSource->setVolume(1);
    _audioSource->clip = ribbitSound;
    _audioSource->Play();
}

void EnemyController::registerType(gh::Registry& r) {
    r.component<EnemyController>("EnemyController")
        .field("movSpeed", &EnemyController::movSpeed)
        .field("moveTime", &EnemyController::moveTime)
        .field("waitTime", &EnemyController::waitTime)
        .field("ribbitSound", &EnemyController::ribbitSound)
        .field("leftPoint", &EnemyController::leftPoint, gh::kRequired)
        .field("rightPoint", &EnemyController::rightPoint, gh::kRequired)
        .field("_sr", &EnemyController::_sr, gh::kRequired)
        .state("isMovingRight", &EnemyController::isMovingRight)
        .state("moveTimer", &EnemyController::moveTimer)
        .state("waitTimer", &EnemyController::waitTimer)
        .op("PlayRibbitSound", &EnemyController::PlayRibbitSound)
        .validate([](const EnemyController& e) -> std::string {
            // Each frame drives the body and the animator; the croak plays on the source.
            const gh::SceneObject& o = e.object();
            if (!o.getComponent<gh::RigidBody>()) return "needs a RigidBody on its own object";
            if (!o.getComponent<gh::Animator>()) return "needs an Animator on its own object";
            if (!o.getComponent<gh::AudioSource>()) return "needs an AudioSource on its own object";
            return "";
        });
}

}  // namespace gemhop
