/*
 * Registers the group's settings under their names; the values are only declared here, not applied
 * to any widget.
 */
#include "engine/ui/PanelGroup.h"

#include "engine/core/TypeBuilder.h"

namespace gh {

void PanelGroup::registerType(Registry& r) {
    r.component<PanelGroup>("PanelGroup")
        .field("alpha", &PanelGroup::alpha)
        .field("interactable", &PanelGroup::interactable)
        .field("blocksRaycasts", &PanelGroup::blocksRaycasts);
}

}  // namespace gh
