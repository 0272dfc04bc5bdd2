#pragma once
#include "engine/core/Component.h"

namespace gh {

class Registry;
// Governs a widget and everything under it: `alpha` multiplies down the tree, and either
// flag false holds for the whole subtree. A group that blocks no raycasts lets taps through
// to whatever lies beneath; one that blocks but is not interactable swallows them.
class PanelGroup : public Component {
  public:
    static void registerType(Registry& registry);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace gh
