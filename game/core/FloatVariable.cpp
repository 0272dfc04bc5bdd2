/*
 * Registers the shared number as an asset type with a single field.
 */
#include "game/core/FloatVariable.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

void FloatVariable::registerType(gh::Registry& r) {
    r.asset<FloatVariable>("FloatVariable").field("value", &FloatVariable::value);
}

}  // namespace gemhop
