/*
 * Registers the component types of the hub by calling each type's own registerType in a fixed
 * order. A new hub type needs its header included above and its call added after the last one
 * below.
 */
#include "game/hub/HubTypes.h"

#include "game/hub/BoxGenerator.h"
#include "game/hub/CanvasFader.h"
#include "game/hub/EnterStoreButton.h"
#include "game/hub/GeneratorPanel.h"
#include "game/hub/GeneratorTrigger.h"
#include "game/hub/StoreDoor.h"
#include "game/hub/StorePanel.h"
#include "game/hub/UnlockArea.h"

namespace gemhop {

void registerHubTypes(gh::Registry& registry) {
    CanvasFader::registerType(registry);
    BoxGenerator::registerType(registry);
    GeneratorTrigger::registerType(registry);
    EnterStoreButton::registerType(registry);
    StoreDoor::registerType(registry);
    UnlockArea::registerType(registry);
    GeneratorPanel::registerType(registry);
    StorePanel::registerType(registry);
}

}  // namespace gemhop
