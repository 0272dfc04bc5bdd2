#pragma once
#include "engine/app/GameRuntime.h"
#include "engine/core/Registry.h"

namespace gemhop {

// Registers every component and asset type of the game, one subsystem after another.
void registerAll(gh::Registry& registry);

// What the program needs from the game: its types, and the store DataManager reads.
gh::GameHooks gameHooks();

}  // namespace gemhop
