/*
 * Polls the point's lock and switches the two pictures only when it differs from what was last
 * shown. Since `shownLocked` starts at -1, which equals neither 0 nor 1, the first update sets
 * both pictures.
 */
#include "game/map/MapPointLook.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "game/map/MapPoint.h"

namespace gemhop {

void MapPointLook::onUpdate() {
    const int locked = point->isLocked ? 1 : 0;
    if (locked == shownLocked) return;
    shownLocked = locked;
    if (openLook) openLook->setActive(!locked);
    if (lockedLook) lockedLook->setActive(locked);
}

void MapPointLook::registerType(gh::Registry& r) {
    r.component<MapPointLook>("MapPointLook")
        .field("point", &MapPointLook::point, gh::kRequired)
        .field("openLook", &MapPointLook::openLook)
        .field("lockedLook", &MapPointLook::lockedLook)
        .state("shownLocked", &MapPointLook::shownLocked);
}

}  // namespace gemhop
