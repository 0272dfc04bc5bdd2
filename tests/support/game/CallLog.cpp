/*
 * Records calls made through the "Note" operation together with the scene clock; `seen` and
 * `times` grow together, so equal indexes belong to one call.
 */
#include "tests/support/game/CallLog.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "game/GameTypes.h"

namespace gemhop::test {

void CallLog::Note(std::string what) {
    seen.push_back(std::move(what));
    times.push_back(scene().clock().time);
}

gh::GameHooks callLogHooks() {
    gh::GameHooks hooks = gameHooks();
    hooks.registerTypes = [](gh::Registry& r) {
        // Replaces the registerTypes from gameHooks(), so the game's types must be registered here
        // again.
        registerAll(r);
        r.component<CallLog>("CallLog").op("Note", &CallLog::Note);
    };
    return hooks;
}

}  // namespace gemhop::test
