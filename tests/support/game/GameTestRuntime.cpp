#include "tests/support/game/GameTestRuntime.h"

#include "game/GameTypes.h"
#include "game/core/DataManager.h"

namespace gemhop::test {

GameTestRuntime::GameTestRuntime(std::string contentDir, uint64_t seed,
                                 std::filesystem::path inputScript)
    : TestRuntime(registerAll, std::move(contentDir), seed, std::move(inputScript)) {
    storeService = &runtime->addService(
        std::make_unique<gh::StoreService>(gh::SettingsStore::openInMemory(runtime->log())));
    DataManager::use(&storeService->store());
}

GameTestRuntime::~GameTestRuntime() {
    // The scene goes first: its components may still read the store as they are destroyed.
    runtime.reset();
    DataManager::use(nullptr);
}

gh::Scene& GameTestRuntime::loadContentScene(const std::string& name) {
    return runtime->loadSceneNow(name);
}

}  // namespace gemhop::test
