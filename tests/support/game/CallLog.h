#pragma once
#include <string>
#include <vector>

#include "engine/app/GameRuntime.h"
#include "engine/core/Component.h"

namespace gemhop::test {

// Notes what the action lists under test call ("CallLog.Note"), with the scene time of each.
struct CallLog : gh::Component {
    std::vector<std::string> seen;
    std::vector<double> times;
    void Note(std::string what);
};

// The game's hooks with CallLog registered beside the game's types.
gh::GameHooks callLogHooks();

}  // namespace gemhop::test
