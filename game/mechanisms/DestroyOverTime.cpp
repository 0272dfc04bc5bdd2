#include "game/mechanisms/DestroyOverTime.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void DestroyOverTime::onStart() {
    // The scene keeps the deadline, so nothing runs per frame meanwhile.
    scene().destroy(object(), lifeTime);
}

void DestroyOverTime::registerType(gh::Registry& r) {
    r.component<DestroyOverTime>("DestroyOverTime").field("lifeTime", &DestroyOverTime::lifeTime);
}

}  // namespace gemhop
