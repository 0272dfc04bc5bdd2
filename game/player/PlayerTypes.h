#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// The player character and its on-screen jump button.
// Later types of this folder are added at the end, so the order stays fixed.
void registerPlayerTypes(gh::Registry& registry);

}  // namespace gemhop
