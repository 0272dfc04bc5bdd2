/*
 * Steps a platform toward the current waypoint each frame and goes on to the next once it is close
 * enough, wrapping at the end of the list. The update indexes the list without a check of its own,
 * so it depends on the validator's rules for the list and the starting index. The debug drawing
 * walks the same list to show the loop.
 */
#include "game/mechanisms/MovingPlatform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void MovingPlatform::onUpdate() {
    if (!isEnabled) return;
    gh::SceneObject* target = waypoints[currentPoint].get();
    if (!target || !platform) return;  // a waypoint destroyed at run time
    // Read again each frame, so a waypoint that is itself moving is followed.
    const gh::Vec3 goal = target->position();
    // The step is speed times frame time: at speed 2 and a frame of 0.02 s it is 0.04 units.
    platform->setPosition(
        gh::Vec3::moveTowards(platform->position(), goal, movSpeed * deltaTime()));
    // Arrival allows a small tolerance because float positions need not match exactly. With three
    // waypoints index 2 wraps to 0; with a single one the index stays 0.
    if (gh::Vec3::distance(platform->position(), goal) < 0.01f)
        currentPoint = (currentPoint + 1) % static_cast<int>(waypoints.size());
}

void MovingPlatform::onDrawDebug(gh::DebugDraw& draw) {
    const gh::Color red{1, 0, 0, 1};
    for (size_t i = 0; i < waypoints.size(); ++i) {
        gh::SceneObject* a = waypoints[i].get();
        gh::SceneObject* b = waypoints[(i + 1) % waypoints.size()].get();
        if (!a || !b) continue;
        const gh::Vec3 centre = a->position() + debugDrawOffset;
        draw.wireBox(centre, debugPlatformSize, red);
        draw.line(centre, b->position() + debugDrawOffset, red);
    }
}

void MovingPlatform::registerType(gh::Registry& r) {
    r.component<MovingPlatform>("MovingPlatform")
        .field("isEnabled", &MovingPlatform::isEnabled)
        .field("waypoints", &MovingPlatform::waypoints)
        .field("movSpeed", &MovingPlatform::movSpeed)
        .field("currentPoint", &MovingPlatform::currentPoint)
        .field("platform", &MovingPlatform::platform, gh::kRequired)
        .field("debugDrawOffset", &MovingPlatform::debugDrawOffset)
        .field("debugPlatformSize", &MovingPlatform::debugPlatformSize)
        .op("Enable", &MovingPlatform::Enable)
        .op("Disable", &MovingPlatform::Disable)
        .validate([](const MovingPlatform& m) -> std::string {
            // An empty list would leave onUpdate nothing to index and make its modulo divide by
            // zero.
            if (m.waypoints.empty()) return "needs at least one waypoint";
            for (auto& w : m.waypoints)
                if (!w) return "a waypoint is missing";
            if (m.currentPoint < 0 || m.currentPoint >= static_cast<int>(m.waypoints.size()))
                return "currentPoint " + std::to_string(m.currentPoint) +
                       " is not a waypoint index";
            return "";
        });
}

}  // namespace gemhop
