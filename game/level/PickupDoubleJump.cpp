#include "game/level/PickupDoubleJump.h"

#include "engine/core/TypeBuilder.h"
#include "game/core/DataManager.h"
#include "game/player/PlayerController.h"

namespace gemhop {

void PickupDoubleJump::Collect() {
    DataManager::SetEnableDoubleJump(true);
    // The controller read the stored flag when it was set up: tell it too, so it works at once.
    if (PlayerController::instance) PlayerController::instance->EnableDoubleJump();
}

void PickupDoubleJump::registerType(gh::Registry& r) {
    r.component<PickupDoubleJump>("PickupDoubleJump").op("Collect", &PickupDoubleJump::Collect);
}

}  // namespace gemhop
