/*
 * Registers the camera folder's component types with the registry, by calling each type's own
 * registerType in a fixed order.
 */
#include "game/camera/CameraTypes.h"

#include "game/camera/CameraController.h"
#include "game/camera/CameraZoomArea.h"
#include "game/camera/ForegroundTrigger.h"

namespace gemhop {

void registerCameraTypes(gh::Registry& registry) {
    CameraController::registerType(registry);
    CameraZoomArea::registerType(registry);
    ForegroundTrigger::registerType(registry);
}

}  // namespace gemhop
