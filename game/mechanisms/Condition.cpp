/*
 * Registers the base condition by name, with no fields of its own.
 */
#include "game/mechanisms/Condition.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

void Condition::registerType(gh::Registry& r) {
    r.component<Condition>("Condition");
}

}  // namespace gemhop
