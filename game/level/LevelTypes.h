#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// The level flow: level manager, exit, checkpoints, HUD, pickups and hazards.
// Later types of this folder are added at the end, so the order stays fixed.
void registerLevelTypes(gh::Registry& registry);

}  // namespace gemhop
