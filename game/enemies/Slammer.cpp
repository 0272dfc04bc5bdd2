/*
 * Holds a block up as a kinematic body until Drop() lets physics take it. DropCo() makes the body
 * dynamic, turns the damage area on and waits. It then either leaves the block down or makes it
 * kinematic again and tweens it back to the position saved in onStart(). isUp guards the cycle, so
 * a Drop() during a fall or a rise is ignored.
 */
#include "game/enemies/Slammer.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"

namespace gemhop {

void Slammer::onStart() {
    isUp = true;
    _rb = getComponent<gh::RigidBody>();
    _rb->setBodyType(gh::BodyType::Kinematic);
    // Has no effect while the body is kinematic; it sets how hard the block falls once DropCo()
    // makes it dynamic.
    _rb->setGravityScale(gravityScale);
    _initialPosition = object().position();
}

void Slammer::Drop() {
    startRoutine("DropCo", DropCo());
}

gh::Routine Slammer::DropCo() {
    // Clearing isUp at once makes a second Drop in the same frame find it down.
    if (!isUp || !_rb) co_return;
    _rb->setBodyType(gh::BodyType::Dynamic);
    isUp = false;
    if (damageArea) damageArea->setActive(true);

    // The wait counts from the release, so it covers the fall too: with 2 seconds and a fall of
    // 0.5, the block lies for 1.5 before it rises.
    co_await gh::WaitSeconds{timeWaitingToDrop};
    // A block that stays down keeps its dynamic body and its active damage area, and isUp stays
    // false, so further drops do nothing.
    if (!goUpAfterDrop) co_return;

    // Must come before the tween, or gravity would pull against the rise.
    _rb->setBodyType(gh::BodyType::Kinematic);
    if (damageArea) damageArea->setActive(false);
    gh::TweenArgs up;
    up.x = _initialPosition.x;
    up.y = _initialPosition.y;
    up.easeType = easeType;
    up.time = timeToGoUp;
    // The block is not ready to drop when the rise begins; isUp is left false here and the tween
    // calls this op when it completes.
    up.oncomplete = "ChangeToIsUp";
    up.oncompletetarget = &object();
    scene().system<gh::TweenSystem>().moveTo(object(), up);
}

void Slammer::registerType(gh::Registry& r) {
    r.component<Slammer>("Slammer")
        .field("goUpAfterDrop", &Slammer::goUpAfterDrop)
        .state("isUp", &Slammer::isUp)
        .field("gravityScale", &Slammer::gravityScale)
        .field("timeWaitingToDrop", &Slammer::timeWaitingToDrop)
        .field("timeToGoUp", &Slammer::timeToGoUp)
        .field("easeType", &Slammer::easeType)
        .state("_initialPosition", &Slammer::_initialPosition)
        .field("damageArea", &Slammer::damageArea, gh::kRequired)
        .op("Drop", &Slammer::Drop)
        .op("ChangeToIsUp", &Slammer::ChangeToIsUp)
        .validate([](const Slammer& s) -> std::string {
            if (!s.object().getComponent<gh::RigidBody>())
                return "needs a RigidBody on its own object";
            if (!gh::validEase(s.easeType))
                return "easeType " + std::to_string(s.easeType) + " is not a curve (0..32)";
            // DropCo() switches the damage area off before the rise, which would switch off the
            // slammer itself if they were one object.
            if (s.damageArea.get() == &s.object())
                return "damageArea must be another object than the slammer's own";
            return "";
        });
}

}  // namespace gemhop
