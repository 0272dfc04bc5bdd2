#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/mechanisms/MoveObject.h"

namespace gemhop {

// Starts every listed move in the same frame; any staggering is the moves' own delays.
class MoveObjectSequence : public gh::Component {
  public:
    std::vector<gh::Ref<MoveObject>> moveObjects;

    void Execute();

    static void registerType(gh::Registry& r);
};

}  // namespace gemhop
