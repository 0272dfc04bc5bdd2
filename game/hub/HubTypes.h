#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// The hub: the panel fader, the gem generator and its panel, the store door, button and panel,
// and the areas bought with gems.
// Later types of this folder are added at the end, so the order stays fixed.
void registerHubTypes(gh::Registry& registry);

}  // namespace gemhop
