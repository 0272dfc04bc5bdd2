#include "game/core/FloatReference.h"

namespace gemhop {

void FloatReference::registerType(gh::Registry& r) {
    r.structType<FloatReference>("FloatReference")
        .field("useConstant", &FloatReference::useConstant)
        .field("constant", &FloatReference::constant)
        .field("variable", &FloatReference::variable);
}

}  // namespace gemhop
