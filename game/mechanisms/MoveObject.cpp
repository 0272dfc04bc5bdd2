/*
 * Turns a direction and a distance into an x/y offset and hands it to the scene's tween system as
 * a relative move. The offset is kept in members registered as state, so it outlasts the call that
 * worked it out.
 */
#include "game/mechanisms/MoveObject.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"

namespace gemhop {

void MoveObject::Execute() {
    // Each case sets both components, so changing the direction from up to left leaves no old y
    // behind.
    switch (movedirection) {
        case MoveDirection::up:
            _xAmount = 0;
            _yAmount = amount;
            break;
        case MoveDirection::down:
            _xAmount = 0;
            // Up is positive y and right is positive x: an amount of 3 gives (0, -3) here, and a
            // negative amount reverses the move.
            _yAmount = -amount;
            break;
        case MoveDirection::left:
            _xAmount = -amount;
            _yAmount = 0;
            break;
        case MoveDirection::right:
            _xAmount = amount;
            _yAmount = 0;
            break;
    }
    // Any other stored direction moves by the last offset worked out.
    gh::TweenArgs args;
    args.x = _xAmount;
    args.y = _yAmount;
    args.easeType = easeType;
    args.time = time;
    args.delay = delayTime;
    scene().system<gh::TweenSystem>().moveBy(object(), args);
}

void MoveObject::registerType(gh::Registry& r) {
    r.component<MoveObject>("MoveObject")
        .field("movedirection", &MoveObject::movedirection)
        .field("amount", &MoveObject::amount)
        .field("time", &MoveObject::time)
        .field("delayTime", &MoveObject::delayTime)
        .field("easeType", &MoveObject::easeType)
        .state("_xAmount", &MoveObject::_xAmount)
        .state("_yAmount", &MoveObject::_yAmount)
        .op("Execute", &MoveObject::Execute)
        .validate([](const MoveObject& m) -> std::string {
            // Execute passes the curve number on unchecked, so a number outside the range has to
            // be reported here.
            if (!gh::validEase(m.easeType))
                return "easeType " + std::to_string(m.easeType) + " is not a curve (0..32)";
            return "";
        });
}

}  // namespace gemhop
