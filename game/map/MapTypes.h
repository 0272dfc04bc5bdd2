#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// The world map, its screens, the menus and the more-lives offer.
// Later types of this folder are added at the end, so the order stays fixed.
void registerMapTypes(gh::Registry& registry);

}  // namespace gemhop
