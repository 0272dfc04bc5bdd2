#pragma once
#include <string>

#include "engine/store/SettingsStore.h"
#include "tests/support/TestRuntime.h"

namespace gemhop::test {

// A headless runtime with the game's types and an in-memory progress store that DataManager
// reads, assembled as the program does it; the content is the built content folder unless one
// is given.
struct GameTestRuntime : gh::test::TestRuntime {
    explicit GameTestRuntime(std::string contentDir = GEMHOP_BUILT_CONTENT, uint64_t seed = 1,
                             std::filesystem::path inputScript = {});
    // Loads a scene of the content by name.
    gh::Scene& loadContentScene(const std::string& name);
};

}  // namespace gemhop::test
