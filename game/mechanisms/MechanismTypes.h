#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// Level mechanisms: moving platforms, triggers and their conditions.
// Later types of this folder are added at the end, so the order stays fixed.
void registerMechanismTypes(gh::Registry& registry);

}  // namespace gemhop
