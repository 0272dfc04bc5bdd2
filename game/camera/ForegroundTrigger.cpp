#include "game/camera/ForegroundTrigger.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/tiles/Tilemap.h"

namespace gemhop {

namespace {
constexpr float kFadeDuration = 0.4f;
}

void ForegroundTrigger::onTriggerEnter(const gh::Contact& c) {
    if (c.otherTag == "Player") OnAreaEnter.fire();
}

void ForegroundTrigger::onTriggerLeave(const gh::Contact& c) {
    if (c.otherTag == "Player") OnAreaExit.fire();
}

void ForegroundTrigger::ShowTileMap() {
    startRoutine("CoShowTileMap", CoFadeTileMap(1));
}

void ForegroundTrigger::HideTileMap() {
    startRoutine("CoHideTileMap", CoFadeTileMap(0));
}

gh::Routine ForegroundTrigger::CoFadeTileMap(float targetAlpha) {
    if (!tl) co_return;
    const gh::Color captured = tl->color();
    float progress = 0;
    for (;;) {
        // Each step pulls the fraction `progress` of what remains, from where the last one left
        // the alpha, with the colour captured at the start.
        const float a = tl->color().a;
        tl->setColor({captured.r, captured.g, captured.b, a + (targetAlpha - a) * progress});
        // A paused frame is no step at all: repeating the pull would go on fading.
        do {
            co_await gh::nextFrame();
            if (!tl) co_return;  // the map went with its object
        } while (deltaTime() <= 0);
        progress += deltaTime() / kFadeDuration;
        if (progress >= 1) co_return;
    }
}

void ForegroundTrigger::registerType(gh::Registry& r) {
    r.component<ForegroundTrigger>("ForegroundTrigger")
        .field("tr", &ForegroundTrigger::tr)
        .field("tl", &ForegroundTrigger::tl, gh::kRequired)
        .field("OnAreaEnter", &ForegroundTrigger::OnAreaEnter)
        .field("OnAreaExit", &ForegroundTrigger::OnAreaExit)
        .op("ShowTileMap", &ForegroundTrigger::ShowTileMap)
        .op("HideTileMap", &ForegroundTrigger::HideTileMap);
}

}  // namespace gemhop
