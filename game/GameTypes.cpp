#include "game/GameTypes.h"

#include "game/core/DataManager.h"

namespace gemhop {

void registerAll(gh::Registry& registry) {
    (void)registry;
}

gh::GameHooks gameHooks() {
    gh::GameHooks hooks;
    hooks.registerTypes = registerAll;
    hooks.storeOpened = [](gh::Runtime&, gh::SettingsStore& store) { DataManager::use(&store); };
    return hooks;
}

}  // namespace gemhop
