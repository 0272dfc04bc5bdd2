#include "game/mechanisms/MechanismTypes.h"

#include "game/mechanisms/Condition.h"
#include "game/mechanisms/ConditionStoredFlag.h"
#include "game/mechanisms/MovingPlatform.h"
#include "game/mechanisms/Trigger.h"

namespace gemhop {

void registerMechanismTypes(gh::Registry& registry) {
    MovingPlatform::registerType(registry);
    Condition::registerType(registry);
    ConditionStoredFlag::registerType(registry);
    Trigger::registerType(registry);
}

}  // namespace gemhop
