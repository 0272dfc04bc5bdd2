/*
 * Calls Execute on each listed mover in list order within one call, without waiting for any move
 * to finish.
 */
#include "game/mechanisms/MoveObjectSequence.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace gemhop {

void MoveObjectSequence::Execute() {
    for (auto& move : moveObjects) {
        // Logged once per entry, an empty one included, so the number of log lines is the list's
        // length and not the number of moves started.
        log().info("Executing Sequence");
        // A mover destroyed at run time has nothing left to move.
        if (move) move->Execute();
    }
}

void MoveObjectSequence::registerType(gh::Registry& r) {
    r.component<MoveObjectSequence>("MoveObjectSequence")
        .field("moveObjects", &MoveObjectSequence::moveObjects)
        .op("Execute", &MoveObjectSequence::Execute)
        .validate([](const MoveObjectSequence& s) -> std::string {
            for (auto& move : s.moveObjects)
                if (!move) return "an entry of moveObjects is empty";
            return "";
        });
}

}  // namespace gemhop
