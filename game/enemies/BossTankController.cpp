/*
 * Runs the boss as a state machine that onUpdate() steps once a frame. Shooting fires whenever
 * _shotTimer runs out, and TakeHit() breaks in from outside by switching to hurt. When _hurtTimer
 * runs out the tank starts moving, or explodes and ends if that hit set isDefeated. A drive
 * finishes in EndMovement(), which goes back to shooting and brings the weak spot back for the
 * next hit.
 */
#include "game/enemies/BossTankController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/core/SaturatingMath.h"

namespace gemhop {

void BossTankController::StartFight() {
    startRoutine("StartFightCo", StartFightCo());
}

gh::Routine BossTankController::StartFightCo() {
    co_await gh::waitSeconds(1);
    // No trigger and no weak spot here: a fight started again only forces shooting.
    currentState = bossStates::shooting;
}

void BossTankController::onUpdate() {
    switch (currentState) {
        case bossStates::shooting:
            // _shotTimer starts at 0 and StartFightCo() does not set it, so a new tank fires on
            // its first update in this state.
            _shotTimer -= deltaTime();
            if (_shotTimer <= 0) shoot();
            break;
        case bossStates::hurt:
            if (_hurtTimer <= 0) break;  // a hurt time of 0 or less never runs out
            _hurtTimer -= deltaTime();
            if (_hurtTimer > 0) break;
            // Moving is the outcome of a hit that was survived; the defeat branch below replaces
            // it with ended, in which onUpdate() does nothing.
            currentState = bossStates::moving;
            if (isDefeated) {
                OnDefeated.fire();
                theBoss->setActive(false);
                // The body is only switched off, not destroyed, so its position and rotation can
                // still be read for the explosion.
                scene().instantiate(explosion, theBoss->position(), theBoss->rotation());
                currentState = bossStates::ended;
            }
            break;
        case bossStates::moving:
            move();
            break;
        case bossStates::idle:
        case bossStates::ended:
            break;
    }
}

void BossTankController::shoot() {
    // The timer restarts from the full interval and drops any overshoot: with an interval of 2, a
    // timer at -0.05 becomes 2, not 1.95.
    _shotTimer = timeBetweenShots;
    gh::SceneObject& shell =
        scene().instantiate(bullet, firePoint->position(), firePoint->rotation());
    // The shell flies the way the tank faces: it reads the sign of its own scale.
    shell.setLocalScale(theBoss->localScale());
}

void BossTankController::move() {
    gh::Vec3 p = theBoss->position();
    const float step = movSpeed * deltaTime();
    if (_isMovingToTheRight) {
        p.x += step;
        theBoss->setPosition(p);
        if (p.x > rightPoint->position().x) {
            // A positive x scale sends shells towards decreasing x, which from the right end is
            // back into the arena; the -1 given at the left end does the reverse.
            theBoss->setLocalScale({1, 1, 1});
            _isMovingToTheRight = false;
            EndMovement();
        }
    } else {
        p.x -= step;
        theBoss->setPosition(p);
        if (p.x < leftPoint->position().x) {
            theBoss->setLocalScale({-1, 1, 1});
            _isMovingToTheRight = true;
            EndMovement();
        }
    }
}

void BossTankController::EndMovement() {
    currentState = bossStates::shooting;
    _shotTimer = timeBetweenShots;  // the first shot after a drive waits a full interval
    anim->SetTrigger("StopMoving");
    // The weak spot switches itself off when stomped, so without this line it would stay hidden
    // after the first hit.
    hitBox->setActive(true);
}

void BossTankController::TakeHit() {
    // Every call counts, whatever the state: a hit while hurt restarts the hurt time.
    currentState = bossStates::hurt;
    // Even a fatal hit plays out this time: isDefeated is only noted below, and onUpdate() acts on
    // it once the timer has run out.
    _hurtTimer = hurtTime;
    anim->SetTrigger("Hit");
    health = saturatingAdd(health, -1);
    // From 5 health, four hits leave 4, 3, 2 and 1 and each shortens the interval; the fifth
    // reaches 0 and defeats the tank. With shotSpeedUp at 1.5, an interval of 3 becomes 2, then
    // about 1.33. Only a value above 1 makes the tank fire faster.
    if (health <= 0)
        isDefeated = true;
    else
        timeBetweenShots /= shotSpeedUp;
}

void BossTankController::registerType(gh::Registry& r) {
    r.component<BossTankController>("BossTankController")
        .field("currentState", &BossTankController::currentState)
        .field("theBoss", &BossTankController::theBoss, gh::kRequired)
        .field("anim", &BossTankController::anim, gh::kRequired)
        .field("movSpeed", &BossTankController::movSpeed)
        .field("leftPoint", &BossTankController::leftPoint, gh::kRequired)
        .field("rightPoint", &BossTankController::rightPoint, gh::kRequired)
        .state("_isMovingToTheRight", &BossTankController::_isMovingToTheRight)
        .field("bullet", &BossTankController::bullet)
        .field("firePoint", &BossTankController::firePoint, gh::kRequired)
        .field("timeBetweenShots", &BossTankController::timeBetweenShots)
        .state("_shotTimer", &BossTankController::_shotTimer)
        .field("hurtTime", &BossTankController::hurtTime)
        .state("_hurtTimer", &BossTankController::_hurtTimer)
        .field("health", &BossTankController::health)
        .field("explosion", &BossTankController::explosion)
        .state("isDefeated", &BossTankController::isDefeated)
        .field("shotSpeedUp", &BossTankController::shotSpeedUp)
        .field("OnDefeated", &BossTankController::OnDefeated)
        .field("hitBox", &BossTankController::hitBox, gh::kRequired)
        .op("StartFight", &BossTankController::StartFight)
        .op("TakeHit", &BossTankController::TakeHit)
        .validate([](const BossTankController& b) -> std::string {
            if (!b.bullet) return "needs a bullet template";
            if (!b.explosion) return "needs an explosion template";
            return "";
        });
}

}  // namespace gemhop
