/*
 * Passes one registry to the folder's types in turn, and each adds its own description to it. The
 * calls run in a fixed sequence, which is also the order in which the types are registered.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/Emote.h"
#include "game/player/EmoteComponent.h"
#include "game/player/EmoteSystem.h"
#include "game/player/EmoteType.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/StompBox.h"
#include "game/player/UIJumpButton.h"

namespace gemhop {

void registerPlayerTypes(gh::Registry& registry) {
    PlayerController::registerType(registry);
    UIJumpButton::registerType(registry);
    PlayerHealth::registerType(registry);
    EmoteType::registerType(registry);
    EmoteComponent::registerType(registry);
    EmoteSystem::registerType(registry);
    Emote::registerType(registry);
    StompBox::registerType(registry);
}

}  // namespace gemhop
