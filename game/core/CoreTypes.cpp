/*
 * Registers the core folder's types, from the tunable number types to the sound bank and pause
 * menu, in a fixed order.
 */
#include "game/core/CoreTypes.h"

#include "game/core/AudioManager.h"
#include "game/core/FloatReference.h"
#include "game/core/FloatVariable.h"
#include "game/core/PauseMenu.h"

namespace gemhop {

void registerCoreTypes(gh::Registry& registry) {
    FloatVariable::registerType(registry);
    FloatReference::registerType(registry);
    AudioManager::registerType(registry);
    PauseMenu::registerType(registry);
}

}  // namespace gemhop
