#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace gh::test {

// A headless runtime with every engine module installed, for tests. Scenes can be written
// inline as JSON; the content root is the built content folder unless one is given.
struct TestRuntime {
    // `registerMore` adds types beyond the engine's (the game's registerAll, or a test's own).
    explicit TestRuntime(std::function<void(Registry&)> registerMore = {},
                         std::string contentDir = GEMHOP_BUILT_CONTENT, uint64_t seed = 1,
                         std::filesystem::path inputScript = {});
    ~TestRuntime();

    Runtime& operator*() { return *runtime; }
    Runtime* operator->() { return runtime.get(); }
    Scene& scene() { return *runtime->scene(); }

    // Builds and activates a scene from JSON text (as if it were the file "<name>.json").
    Scene& load(const std::string& json, const std::string& name = "Test");
    // Runs n frames of dt seconds.
    void frames(int n, float dt = 1.0f / 60.0f);
    SceneObject& object(const std::string& idPath);

    std::unique_ptr<Runtime> runtime;
};

}  // namespace gh::test
