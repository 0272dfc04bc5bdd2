/*
 * Gathers the scene's checkpoints at the start, takes the player's position as the first spawn
 * point, and resets the gathered checkpoints on request.
 */
#include "game/level/CheckpointController.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/level/Checkpoint.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void CheckpointController::onStart() {
    // Emptied first, so a repeated start does not list a checkpoint twice.
    _checkpoints.clear();
    for (Checkpoint* c : scene().findAll<Checkpoint>()) _checkpoints.emplace_back(c);
    // Without a player the spawn point keeps its earlier value.
    if (PlayerController::instance) spawnPoint = PlayerController::instance->object().position();
}

void CheckpointController::DeactivateCheckpoints() {
    for (const gh::Ref<Checkpoint>& c : _checkpoints)
        if (c) c->ResetCheckPoint();
}

void CheckpointController::registerType(gh::Registry& r) {
    r.component<CheckpointController>("CheckpointController")
        .state("spawnPoint", &CheckpointController::spawnPoint)
        .state("_checkpoints", &CheckpointController::_checkpoints)
        .op("DeactivateCheckpoints", &CheckpointController::DeactivateCheckpoints)
        .op("SetSpawnPoint", &CheckpointController::SetSpawnPoint);
}

}  // namespace gemhop
