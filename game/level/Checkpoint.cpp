/*
 * Lights a checkpoint and makes its position the spawn point. The controller first resets the
 * checkpoints it knows, then this one sets its own sprite, spawn point and flag.
 */
#include "game/level/Checkpoint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/CheckpointController.h"

namespace gemhop {

void Checkpoint::onStart() {
    _spriteRenderer = getComponent<gh::SpriteRenderer>();
    _active = false;  // the sprite stays as the level data has it
}

void Checkpoint::EnterCheckPoint(gh::SceneObject* intruder) {
    if (_active) return;
    if (CheckpointController::instance) {
        // Puts this one out too; it is lit again below.
        CheckpointController::instance->DeactivateCheckpoints();
    }
    if (_spriteRenderer) _spriteRenderer->sprite = _checkPointOn;
    // Without a controller the checkpoint still lights, but the spawn point is not moved and the
    // others are not put out.
    if (CheckpointController::instance)
        CheckpointController::instance->spawnPoint = object().position();
    // The spawn point has already moved here, but isLit() answers false until the list has been
    // fired.
    OnEnter.fire(intruder);
    _active = true;
}

void Checkpoint::ResetCheckPoint() {
    if (_spriteRenderer) _spriteRenderer->sprite = _checkPointOff;
    _active = false;
}

void Checkpoint::registerType(gh::Registry& r) {
    r.component<Checkpoint>("Checkpoint")
        .field("_checkPointOn", &Checkpoint::_checkPointOn, gh::kRequired)
        .field("_checkPointOff", &Checkpoint::_checkPointOff, gh::kRequired)
        .state("_spriteRenderer", &Checkpoint::_spriteRenderer)
        .state("_active", &Checkpoint::_active)
        .field("OnEnter", &Checkpoint::OnEnter)
        .op("EnterCheckPoint", &Checkpoint::EnterCheckPoint)
        .op("ResetCheckPoint", &Checkpoint::ResetCheckPoint);
}

}  // namespace gemhop
