#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// Enemies and hazards: walking and flying enemies, the boss tank, slammers and spikes.
// Later types of this folder are added at the end, so the order stays fixed.
void registerEnemyTypes(gh::Registry& registry);

}  // namespace gemhop
