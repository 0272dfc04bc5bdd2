#include "game/hub/HubTypes.h"

#include "game/hub/CanvasFader.h"

namespace gemhop {

void registerHubTypes(gh::Registry& registry) {
    CanvasFader::registerType(registry);
}

}  // namespace gemhop
