/*
 * Runs the engine's test runtime with the game's own hooks, and turns scene loading errors into
 * strings that a test can compare.
 */
#include "tests/support/game/GameTestRuntime.h"

#include "engine/core/DataError.h"
#include "engine/data/SceneLoader.h"
#include "game/GameTypes.h"

namespace gemhop::test {

GameTestRuntime::GameTestRuntime(std::string contentDir, uint64_t seed,
                                 std::filesystem::path inputScript)
    : TestRuntime(gameHooks(), std::move(contentDir), seed, std::move(inputScript)) {}

gh::Scene& GameTestRuntime::loadContentScene(const std::string& name) {
    return (*this)->loadSceneNow(name);
}

std::string loadError(gh::Runtime& runtime, const std::string& sceneText) {
    try {
        gh::SceneLoader::loadSceneText(runtime, sceneText, "Bad.json", "Bad");
        return "";
    } catch (const gh::DataError& e) {
        // Only DataError becomes text; another kind of exception passes through to the test.
        return e.what();
    }
}

std::string objectsLoadError(const std::string& objects) {
    // A fresh runtime for each call keeps one check from affecting the next.
    GameTestRuntime rt;
    return loadError(*rt, R"({"objects": [)" + objects + "]}");
}

}  // namespace gemhop::test
