#include "tests/support/game/GameTestRuntime.h"

#include "game/GameTypes.h"

namespace gemhop::test {

GameTestRuntime::GameTestRuntime(std::string contentDir, uint64_t seed,
                                 std::filesystem::path inputScript)
    : TestRuntime(gameHooks(), std::move(contentDir), seed, std::move(inputScript)) {}

gh::Scene& GameTestRuntime::loadContentScene(const std::string& name) {
    return (*this)->loadSceneNow(name);
}

}  // namespace gemhop::test
