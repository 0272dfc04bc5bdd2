#pragma once

namespace gh {
class Registry;
}

namespace gemhop {

// Dialogue: speaker profiles, pages and the popup that shows them.
void registerDialogueTypes(gh::Registry& registry);

}  // namespace gemhop
