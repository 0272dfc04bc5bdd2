// Many scripted presses of one button at one moment, as an input script can ask for: the
// time per press should not grow with their number.
#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"

namespace {

const char* kScene = R"({"objects": [ { "id": "ui", "components": [ { "type": "Canvas" } ],
  "children": [ { "id": "button", "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "size": [100, 100] },
    { "type": "Image" }, { "type": "Button" } ] } ] } ] })";

void BM_PressesAtOneMoment(benchmark::State& state) {
    gh::Runtime::Options o;
    o.content = GEMHOP_BUILT_CONTENT;
    o.headless = true;
    gh::Runtime runtime(o);
    runtime.log().setEcho(false);
    gh::installEngine(runtime);
    runtime.replaceScene(gh::SceneLoader::loadSceneText(runtime, kScene, "Bench.json", "Bench"));
    gh::Input& input = *runtime.service<gh::Input>();
    const auto presses = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < presses; ++i) input.requestWidgetPress("#ui/button");
        runtime.frame(1.0f / 60);  // every press goes down
        runtime.frame(1.0f / 60);  // and comes up
    }
    state.SetComplexityN(presses);
}

}  // namespace

BENCHMARK(BM_PressesAtOneMoment)
    ->RangeMultiplier(4)
    ->Range(625, 40000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_MAIN();
