// A frame of each content level, headless, and the loading of its scene.
#include <benchmark/benchmark.h>

#include "engine/app/GameRuntime.h"
#include "game/GameTypes.h"

namespace {

// The game's runtime as the program assembles it, headless, with an in-memory store.
struct Game : gh::GameRuntime {
    Game() : gh::GameRuntime(options(), gemhop::gameHooks(), setup()) {}
    static gh::GameRuntime::Setup setup() {
        gh::GameRuntime::Setup s;
        s.quiet = true;
        return s;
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
    for (auto _ : state) game->loadSceneNow(scene);
}

void BM_LevelFrame(benchmark::State& state, const char* scene) {
    Game game;
    game->loadSceneNow(scene);
    for (int i = 0; i < 60; ++i) game->frame(1.0f / 60);  // past the first frames' set-up
    for (auto _ : state) game->frame(1.0f / 60);
}

}  // namespace

BENCHMARK_CAPTURE(BM_LoadLevel, Level1, "Level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level1, "Level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
