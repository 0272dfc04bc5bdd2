#include "game/mechanisms/MechanismTypes.h"

#include "game/mechanisms/MovingPlatform.h"

namespace gemhop {

void registerMechanismTypes(gh::Registry& registry) {
    MovingPlatform::registerType(registry);
}

}  // namespace gemhop
