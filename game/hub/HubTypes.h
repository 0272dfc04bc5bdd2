#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// The hub: the panel fader.
// Later types of this folder are added at the end, so the order stays fixed.
void registerHubTypes(gh::Registry& registry);

}  // namespace gemhop
