#include "game/core/TimedDestroy.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void TimedDestroy::onStart() {
    // The scene keeps the deadline, so nothing runs per frame meanwhile.
    scene().destroy(object(), lifetime);
}

void TimedDestroy::registerType(gh::Registry& r) {
    r.component<TimedDestroy>("TimedDestroy").field("lifetime", &TimedDestroy::lifetime);
}

}  // namespace gemhop
