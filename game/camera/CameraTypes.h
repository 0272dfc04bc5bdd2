#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// The level camera and its zoom areas.
// Later types of this folder are added at the end, so the order stays fixed.
void registerCameraTypes(gh::Registry& registry);

}  // namespace gemhop
