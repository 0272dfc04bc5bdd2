/*
 * Hands the object and its delay to the scene, which does the removal; level data starts it
 * through the Execute op.
 */
#include "game/mechanisms/Destroy.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void Destroy::Execute() {
    scene().destroy(object(), delay);
}

void Destroy::registerType(gh::Registry& r) {
    r.component<Destroy>("Destroy")
        .field("delay", &Destroy::delay)
        .op("Execute", &Destroy::Execute);
}

}  // namespace gemhop
