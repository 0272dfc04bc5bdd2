#include "game/enemies/MovingSpikes.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TweenSystem.h"

namespace gemhop {

namespace {
constexpr float kTravel = 0.7f;  // world units down and back
constexpr int kElasticInOut = 31;
}  // namespace

void MovingSpikes::onStart() {
    startRoutine("MoveCo", MoveCo());
}

gh::Routine MovingSpikes::MoveCo() {
    co_await gh::WaitSeconds{timeBeforeStart};
    // No time given: each leg takes the service's default second.
    gh::TweenArgs move;
    move.y = -kTravel;
    move.easeType = kElasticInOut;
    move.loopType = gh::LoopType::PingPong;
    move.delay = holdTime;
    scene().system<gh::TweenSystem>().moveBy(object(), move);
}

void MovingSpikes::registerType(gh::Registry& r) {
    r.component<MovingSpikes>("MovingSpikes")
        .field("timeBeforeStart", &MovingSpikes::timeBeforeStart)
        .field("holdTime", &MovingSpikes::holdTime);
}

}  // namespace gemhop
