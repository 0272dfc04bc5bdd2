// A frame of each content level, headless, and the loading of its scene.
#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/core/DataManager.h"

namespace {

struct Game {
    gh::Runtime runtime;
    gh::SettingsStore store;
    Game() : runtime(options()), store(gh::SettingsStore::openInMemory(runtime.log())) {
        runtime.log().setEcho(false);
        gh::installEngine(runtime);
        gemhop::registerAll(runtime.registry());
        gemhop::DataManager::use(&store);
    }
    ~Game() {
        runtime.replaceScene(runtime.newScene("Empty"));
        gemhop::DataManager::use(nullptr);
    }
    static gh::Runtime::Options options() {
        gh::Runtime::Options o;
        o.content = GEMHOP_BUILT_CONTENT;
        o.headless = true;
        return o;
    }
};

void BM_LoadLevel(benchmark::State& state, const char* scene) {
    Game game;
    for (auto _ : state) game.runtime.loadSceneNow(scene);
}

void BM_LevelFrame(benchmark::State& state, const char* scene) {
    Game game;
    game.runtime.loadSceneNow(scene);
    for (int i = 0; i < 60; ++i) game.runtime.frame(1.0f / 60);  // past the first frames' set-up
    for (auto _ : state) game.runtime.frame(1.0f / 60);
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadLevel, Level1, "Level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level1, "Level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
