#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// Progress and shared services: tunable values, the sound bank, the pause menu.
// Later types of this folder are added at the end, so the order stays fixed.
void registerCoreTypes(gh::Registry& registry);

}  // namespace gemhop
