/*
 * Builds one relative tween from an x/y offset and sends it to the scene's tween system. The four
 * direction calls differ only in axis and sign and end in the same private method, so they share
 * one curve, duration and delay.
 */
#include "game/mechanisms/PlaftormSwitch.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"

namespace gemhop {

// Takes a signed offset, not a position: with amountLeft at 2, MoveLeft arrives here as (-2, 0).
void PlaftormSwitch::move(float x, float y) {
    gh::TweenArgs args;
    args.x = x;
    args.y = y;
    args.easeType = easeType;
    args.time = time;
    args.delay = delayTime;
    scene().system<gh::TweenSystem>().moveBy(object(), args);
}

void PlaftormSwitch::registerType(gh::Registry& r) {
    r.component<PlaftormSwitch>("PlaftormSwitch")
        .field("amountUp", &PlaftormSwitch::amountUp)
        .field("amountDown", &PlaftormSwitch::amountDown)
        .field("amountLeft", &PlaftormSwitch::amountLeft)
        .field("amountRight", &PlaftormSwitch::amountRight)
        .field("time", &PlaftormSwitch::time)
        .field("delayTime", &PlaftormSwitch::delayTime)
        .field("easeType", &PlaftormSwitch::easeType)
        .op("MoveUp", &PlaftormSwitch::MoveUp)
        .op("MoveDown", &PlaftormSwitch::MoveDown)
        .op("MoveLeft", &PlaftormSwitch::MoveLeft)
        .op("MoveRight", &PlaftormSwitch::MoveRight)
        .validate([](const PlaftormSwitch& s) -> std::string {
            // The moves hand this number to the tween as it stands, so this is the one place in
            // the class that tests it.
            if (!gh::validEase(s.easeType))
                return "easeType " + std::to_string(s.easeType) + " is not a curve (0..32)";
            return "";
        });
}

}  // namespace gemhop
