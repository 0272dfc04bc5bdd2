/*
 * Passes the player's entering and leaving on to the fader as FadeIn and FadeOut; other tags are
 * ignored, and so is the player while no fader is set.
 */
#include "game/hub/GeneratorTrigger.h"

#include "engine/core/TypeBuilder.h"
#include "game/hub/CanvasFader.h"

namespace gemhop {

void GeneratorTrigger::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Player" && canvasFader) canvasFader->FadeIn();
}

void GeneratorTrigger::onTriggerLeave(const gh::Contact& c) {
    if (c.otherTag == "Player" && canvasFader) canvasFader->FadeOut();
}

void GeneratorTrigger::registerType(gh::Registry& r) {
    r.component<GeneratorTrigger>("GeneratorTrigger")
        .field("canvasFader", &GeneratorTrigger::canvasFader, gh::kRequired);
}

}  // namespace gemhop
