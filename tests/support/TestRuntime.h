#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/GameRuntime.h"
#include "engine/core/Runtime.h"

namespace gh::test {

// A headless runtime assembled as the program assembles it (every engine module and an
// in-memory progress store), for tests. Scenes can be written inline as JSON; the content root
// is the built content folder unless one is given.
struct TestRuntime {
    // `registerMore` adds types beyond the engine's (a test's own).
    explicit TestRuntime(std::function<void(Registry&)> registerMore = {},
                         std::string contentDir = GEMHOP_BUILT_CONTENT, uint64_t seed = 1,
                         std::filesystem::path inputScript = {});
    // With a game's types and its hold on the store.
    TestRuntime(GameHooks game, std::string contentDir, uint64_t seed,
                std::filesystem::path inputScript);
    ~TestRuntime();

    Runtime& operator*() { return game->runtime(); }
    Runtime* operator->() { return &game->runtime(); }
    Scene& scene() { return *game->runtime().scene(); }
    SettingsStore& store() { return game->store(); }

    // Builds and activates a scene from JSON text (as if it were the file "<name>.json").
    Scene& load(const std::string& json, const std::string& name = "Test");
    // Runs n frames of dt seconds.
    void frames(int n, float dt = 1.0f / 60.0f);
    SceneObject& object(const std::string& idPath);

    std::unique_ptr<GameRuntime> game;
};

}  // namespace gh::test
