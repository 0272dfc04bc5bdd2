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

// What loading this scene text on `runtime` finds wrong, or "" when it loads.
std::string loadError(gh::Runtime& runtime, const std::string& sceneText);
// The same for a scene of just these objects, on a runtime of the game's own.
std::string objectsLoadError(const std::string& objects);

}  // namespace gemhop::test
