/*
 * Each frame takes one of three paths: resting while attackTimer runs, patrolling when the player
 * is missing or out of reach, or diving. The patrol steps towards waypoints[currentPoint] and
 * moves on when it gets there. A dive fixes attackTarget on its first frame and flies to it, and
 * arrival starts the rest. Position is set directly, so movement is a matter of speed times frame
 * time.
 */
#include "game/enemies/FlyingEnemyController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PlayerController.h"

namespace gemhop {

namespace {
// Equal within a hundred-thousandth of a unit, so a target that was never set reads as none.
bool nearlyEqual(gh::Vec3 a, gh::Vec3 b) {
    const gh::Vec3 d = a - b;
    // Compares squared lengths, which saves a square root: 1e-10 is 1e-5 squared.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}
}  // namespace

void FlyingEnemyController::onStart() {
    // The route stays where it is in the world while the enemy flies it.
    for (auto& w : waypoints) w->setParent(nullptr);
}

void FlyingEnemyController::onUpdate() {
    const float dt = deltaTime();
    // During the rest the enemy neither moves nor looks for the player, however near.
    if (attackTimer > 0) {
        attackTimer -= dt;
        return;
    }
    const PlayerController* player = PlayerController::instance;
    const gh::Vec3 here = object().position();
    const gh::Vec3 playerAt = player ? player->object().position() : gh::Vec3{};
    // Without a player, playerAt is only a filler and the first test keeps it from being used. A
    // player exactly at the limit counts as within reach.
    if (!player || gh::Vec3::distance(here, playerAt) > distanceToAttackPlayer.value()) {
        // A player who gets out of reach breaks off the dive, and the next one must aim afresh
        // instead of at the old point.
        attackTarget = {};
        const gh::Vec3 point = waypoints[currentPoint]->position();
        const gh::Vec3 next = gh::Vec3::moveTowards(here, point, movSpeed.value() * dt);
        object().setPosition(next);
        // The index wraps: with three waypoints, 2 is followed by 0. With a single one it stays 0
        // and the enemy hovers there.
        if (gh::Vec3::distance(next, point) < 0.01f)
            currentPoint = (currentPoint + 1) % static_cast<int>(waypoints.size());
        // Read after the index may have moved on, so the sprite already faces the next waypoint.
        // When both x are equal the flip is left as it was, which avoids flicker on a vertical
        // leg.
        const float towards = waypoints[currentPoint]->position().x;
        if (next.x < towards)
            spriteRenderer->flipX = true;
        else if (next.x > towards)
            spriteRenderer->flipX = false;
        return;
    }
    // The target is taken once a dive: the enemy does not follow the player while diving.
    if (nearlyEqual(attackTarget, {})) attackTarget = playerAt;
    const gh::Vec3 next = gh::Vec3::moveTowards(here, attackTarget, movSpeedChasing.value() * dt);
    object().setPosition(next);
    if (gh::Vec3::distance(next, attackTarget) <= 0.1f) {
        attackTimer = waitAfterAttack.value();
        // Without this the next dive would go to the same spot again, since a target is taken only
        // when none is set.
        attackTarget = {};
    }
}

void FlyingEnemyController::registerType(gh::Registry& r) {
    r.component<FlyingEnemyController>("FlyingEnemyController")
        .field("movSpeed", &FlyingEnemyController::movSpeed)
        .field("movSpeedChasing", &FlyingEnemyController::movSpeedChasing)
        .field("distanceToAttackPlayer", &FlyingEnemyController::distanceToAttackPlayer)
        .field("waitAfterAttack", &FlyingEnemyController::waitAfterAttack)
        .field("waypoints", &FlyingEnemyController::waypoints)
        .field("spriteRenderer", &FlyingEnemyController::spriteRenderer, gh::kRequired)
        .state("currentPoint", &FlyingEnemyController::currentPoint)
        .state("attackTarget", &FlyingEnemyController::attackTarget)
        .state("attackTimer", &FlyingEnemyController::attackTimer)
        .validate([](const FlyingEnemyController& f) -> std::string {
            // onUpdate() indexes the list and takes a remainder by its size, so an empty list
            // cannot work.
            if (f.waypoints.empty()) return "waypoints: needs at least one";
            for (const auto& w : f.waypoints)
                if (!w) return "waypoints: an entry names no object";
            return "";
        });
}

}  // namespace gemhop
