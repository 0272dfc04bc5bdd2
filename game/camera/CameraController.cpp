/*
 * Keeps the camera object on its target and shifts the backgrounds by the same horizontal step.
 * onStart sets the x baseline; each followed frame measures its step from that baseline and then
 * renews it. Pans go to the tween system instead, which moves the same object.
 */
#include "game/camera/CameraController.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenSystem.h"

namespace gemhop {

namespace {
constexpr float kMiddleParallax = 0.52f;
}

void CameraController::onStart() {
    lastXPos = object().position().x;
}

void CameraController::onLateUpdate() {
    if (stopFollow || !target) return;
    const gh::Vec3 t = target->position();
    // In this order on purpose: with a reversed band, low heights still give minHeight.
    float y = t.y;
    if (y < minHeight)
        y = minHeight;
    else if (y > maxHeight)
        y = maxHeight;
    // The camera keeps its own z; only x and y come from the target.
    const gh::Vec3 own = object().position();
    object().setPosition({t.x, y, own.z});
    // With lastXPos 10 and the target at 12, dx is 2: the far layer moves 2, the middle one 1.04.
    // The baseline stands still while following is stopped, so the first step afterwards covers
    // the whole gap at once.
    const float dx = t.x - lastXPos;
    if (farBackground) farBackground->translate({dx, 0, 0});
    if (middleBackground) middleBackground->translate({kMiddleParallax * dx, 0, 0});
    lastXPos = t.x;
}

void CameraController::MoveToPositionSmoothly(gh::Vec3 targetPosition, float time, float delay) {
    gh::TweenArgs args;
    args.x = targetPosition.x;
    args.y = targetPosition.y;
    args.time = time;
    args.delay = delay;
    scene().system<gh::TweenSystem>().moveTo(object(), args);
}

void CameraController::registerType(gh::Registry& r) {
    r.component<CameraController>("CameraController")
        .field("isEnabledParalaxY", &CameraController::isEnabledParalaxY)
        .field("target", &CameraController::target, gh::kRequired)
        .field("farBackground", &CameraController::farBackground, gh::kRequired)
        .field("middleBackground", &CameraController::middleBackground, gh::kRequired)
        .field("minHeight", &CameraController::minHeight)
        .field("maxHeight", &CameraController::maxHeight)
        .state("stopFollow", &CameraController::stopFollow)
        .state("lastXPos", &CameraController::lastXPos)
        .op("MoveToPositionSmoothly", &CameraController::MoveToPositionSmoothly);
}

}  // namespace gemhop
