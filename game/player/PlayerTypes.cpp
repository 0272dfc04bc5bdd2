#include "game/player/PlayerTypes.h"

#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/UIJumpButton.h"

namespace gemhop {

void registerPlayerTypes(gh::Registry& registry) {
    PlayerController::registerType(registry);
    UIJumpButton::registerType(registry);
    PlayerHealth::registerType(registry);
}

}  // namespace gemhop
