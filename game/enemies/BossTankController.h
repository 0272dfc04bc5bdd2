#pragma once
#include "engine/core/ActionList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

namespace gh {
class Animator;
}

namespace gemhop {

// The boss tank's states, stored in level data as their int.
enum class bossStates : int { idle = 0, shooting = 1, hurt = 2, moving = 3, ended = 4 };

// The boss tank: stands at one end of its arena firing shells the way it faces; every stomp on
// its weak spot makes it flinch, drive to the other end, turn and fire again, faster each time.
// After its last hit point it vanishes in an explosion and fires OnDefeated.
class BossTankController : public gh::Component {
  public:
    bossStates currentState = bossStates::idle;
    gh::Ref<gh::SceneObject> theBoss;  // the body that drives, turns and hides
    gh::Ref<gh::Animator> anim;        // takes "Hit" and "StopMoving"
    float movSpeed = 0;
    gh::Ref<gh::SceneObject> leftPoint;  // only x is read
    gh::Ref<gh::SceneObject> rightPoint;
    gh::TemplateRef bullet;
    gh::Ref<gh::SceneObject> firePoint;
    float timeBetweenShots = 0;
    float hurtTime = 0;
    int health = 5;
    gh::TemplateRef explosion;  // made where the tank was when it is defeated
    float shotSpeedUp = 0;      // divides timeBetweenShots after each non-fatal hit
    gh::ActionList OnDefeated;
    gh::Ref<gh::SceneObject> hitBox;  // the weak spot, shown again each time the tank stops

    void StartFight();
    void TakeHit();

    bool defeated() const { return isDefeated; }
    bool movingToTheRight() const { return _isMovingToTheRight; }
    float shotTimer() const { return _shotTimer; }

    void onUpdate() override;

    static void registerType(gh::Registry& r);

  private:
    gh::Routine StartFightCo();
    void EndMovement();
    void shoot();
    void move();

    bool _isMovingToTheRight = false;
    float _shotTimer = 0;
    float _hurtTimer = 0;
    bool isDefeated = false;
};

}  // namespace gemhop
