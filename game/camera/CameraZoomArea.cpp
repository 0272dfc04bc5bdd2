#include "game/camera/CameraZoomArea.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace gemhop {

namespace {
constexpr float kZoomDuration = 1.0f;
}

void CameraZoomArea::onTriggerEnter(const gh::Contact& c) {
    // Every collider records the size, whatever its tag: the player's exit returns to it.
    if (gh::Camera* cam = gh::Camera::main(scene())) standardZoomValue = cam->orthographicSize;
    if (c.otherTag == "Player") ApplyZoom();
}

void CameraZoomArea::onTriggerLeave(const gh::Contact& c) {
    if (c.otherTag == "Player" && revertAfterExit) RevertZoom();
}

void CameraZoomArea::ApplyZoom() {
    startRoutine("CoApplyZoom", CoZoom(false));
}

void CameraZoomArea::RevertZoom() {
    startRoutine("CoRevertZoom", CoZoom(true));
}

gh::Routine CameraZoomArea::CoZoom(bool revert) {
    float progress = 0;
    for (;;) {
        gh::Camera* cam = gh::Camera::main(scene());
        if (!cam) {
            log().error("CameraZoomArea on '" + object().idPath() +
                        "': the scene has no main camera");
            co_return;
        }
        // Both ends are read each step: a collider entering meanwhile moves the standard size.
        // The end value itself is never written: the last step stops just short of it.
        const float from = revert ? zoomValue : standardZoomValue;
        const float to = revert ? standardZoomValue : zoomValue;
        cam->orthographicSize = from + (to - from) * progress;
        co_await gh::nextFrame();
        progress += deltaTime() / kZoomDuration;
        if (progress >= 1) co_return;
    }
}

void CameraZoomArea::registerType(gh::Registry& r) {
    r.component<CameraZoomArea>("CameraZoomArea")
        .field("revertAfterExit", &CameraZoomArea::revertAfterExit)
        .field("zoomValue", &CameraZoomArea::zoomValue)
        .state("standardZoomValue", &CameraZoomArea::standardZoomValue)
        .op("ApplyZoom", &CameraZoomArea::ApplyZoom)
        .op("RevertZoom", &CameraZoomArea::RevertZoom);
}

}  // namespace gemhop
