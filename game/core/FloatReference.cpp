/*
 * Describes the number-or-variable choice to the registry and rejects a reference that value()
 * could not resolve.
 */
#include "game/core/FloatReference.h"

#include "engine/core/TypeBuilder.h"

namespace gemhop {

void FloatReference::registerType(gh::Registry& r) {
    r.structType<FloatReference>("FloatReference")
        .field("useConstant", &FloatReference::useConstant)
        .field("constant", &FloatReference::constant)
        .field("variable", &FloatReference::variable)
        .validate([](const FloatReference& f) -> std::string {
            // With useConstant true the variable may stay empty, because value() never
            // dereferences it then.
            return f.useConstant || f.variable ? ""
                                               : "needs a \"variable\" when useConstant is false";
        });
}

}  // namespace gemhop
