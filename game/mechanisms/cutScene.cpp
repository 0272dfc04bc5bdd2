/*
 * Runs a timed routine that stops the player's input, sends the camera to the target, fires the
 * action list and brings the camera back before releasing both. The camera moves by itself while
 * the routine waits, so each wait must equal the delay plus the pan time given to the camera. With
 * timeBeforeActions 2 and actionTime 4, Action fires at 5 s, the return is ordered at 9 s and
 * control comes back at 13 s.
 */
#include "game/mechanisms/cutScene.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/camera/CameraController.h"
#include "game/player/PlayerController.h"

namespace gemhop {

namespace {
// Used for the camera moves and for the waits alike, which keeps them in step when it is changed.
constexpr float kPanTime = 3;
constexpr float kReturnDelay = 1;
}  // namespace

void cutScene::Execute() {
    startRoutine("CoCutScene", CoCutScene());
}

gh::Routine cutScene::CoCutScene() {
    // The instances are read afresh at every step: either may be gone by then.
    if (PlayerController* player = PlayerController::instance)
        player->StopInput();
    else
        log().error("cutScene on '" + object().idPath() + "': the scene has no PlayerController");
    if (CameraController* camera = CameraController::instance) {
        camera->stopFollow = true;
        if (target) camera->MoveToPositionSmoothly(target->position(), kPanTime, timeBeforeActions);
    } else {
        log().error("cutScene on '" + object().idPath() + "': the scene has no CameraController");
    }
    co_await gh::waitSeconds(timeBeforeActions + kPanTime);
    Action.fire();
    co_await gh::waitSeconds(actionTime);
    CameraController* camera = CameraController::instance;
    PlayerController* player = PlayerController::instance;
    // The player's position is taken once, here. Without a camera or player there is no return
    // pan, but the wait below still runs.
    if (camera && player)
        camera->MoveToPositionSmoothly(player->object().position(), kPanTime, kReturnDelay);
    co_await gh::waitSeconds(kReturnDelay + kPanTime);
    // Tested apart, so losing one of the two does not keep the other from being released.
    if (PlayerController* p = PlayerController::instance) p->stopInput = false;
    if (CameraController* c = CameraController::instance) c->stopFollow = false;
}

void cutScene::registerType(gh::Registry& r) {
    r.component<cutScene>("cutScene")
        .field("target", &cutScene::target, gh::kRequired)
        .field("timeBeforeActions", &cutScene::timeBeforeActions)
        .field("actionTime", &cutScene::actionTime)
        .field("Action", &cutScene::Action)
        .op("Execute", &cutScene::Execute);
}

}  // namespace gemhop
