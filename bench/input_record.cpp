// The cost of recording a session, per frame: an empty scene's frame with and without the
// recorder, with a scripted event every frame and frame times that differ each frame, so
// nothing is folded into runs (a windowed session's worst case).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptPlayer.h"

namespace {

void BM_FrameWithEventEachFrame(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    constexpr int kFrames = 1 << 16;
    std::string text;
    for (int i = 0; i < kFrames; ++i)
        text += std::to_string(i / 60.0) + " axis Horizontal " + (i % 2 ? "1" : "-1") + "\n";
    gh::Runtime::Options o;
    o.content = GEMHOP_BUILT_CONTENT;
    o.headless = true;
    gh::Runtime runtime(o);
    runtime.log().setEcho(false);
    gh::installEngine(runtime);
    runtime.addService(
        std::make_unique<gh::ScriptPlayer>(runtime, gh::InputScript::parse(text, "bench.txt")));
    if (recording)
        runtime.addService(std::make_unique<gh::InputRecorder>(runtime, gh::InputRecorder::Head{}));
    runtime.replaceScene(
        gh::SceneLoader::loadSceneText(runtime, R"({"objects": []})", "Bench.json", "Bench"));
    int n = 0;
    for (auto _ : state) {
        // Every frame a little different, as a clock's are.
        runtime.frame(n++ % 2 ? 1.0f / 60 : 1.0f / 60 + 1e-6f);
        if (n == kFrames) state.SkipWithError("out of script");
    }
}

}  // namespace

BENCHMARK(BM_FrameWithEventEachFrame)->Arg(0)->Arg(1)->Iterations(50000);
BENCHMARK_MAIN();
