// Drawing cost of a headless frame through the software renderer: sprites spread along a
// long level (a hundred in view, the rest off screen), the first level's two tile layers, and
// a canvas of widgets with text. The argument is the number of sprites in the level; the time
// should grow little with it, since only what is in view is drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderService.h"

namespace {

std::string scene(int sprites) {
    std::string s = R"({"objects": [
        { "id": "cam", "position": [20, -19, -10], "components": [ { "type": "Camera", "orthographicSize": 5.5 } ] },
        { "id": "ground", "components": [ { "type": "Tilemap", "map": "maps/level1.tmj", "layer": "Ground" },
            { "type": "TilemapRenderer" } ] },
        { "id": "decor", "components": [ { "type": "Tilemap", "map": "maps/level1.tmj", "layer": "Decor" },
            { "type": "TilemapRenderer", "sortingOrder": -1 } ] })";
    for (int i = 0; i < sprites; ++i) {
        // The first hundred stand in view; the rest are spread along the level beyond it.
        const float x = i < 100 ? 12.0f + static_cast<float>(i % 20) * 0.8f
                                : 40.0f + static_cast<float>(i) * 0.05f;
        const float y = -19.0f + static_cast<float>(i % 5);
        s += R"(, { "id": "s)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) +
             ", " + std::to_string(y) + R"(], "components": [ { "type": "SpriteRenderer",
                "sprite": "art/player.sheet.json#run_)" +
             std::to_string(i % 4) + R"(", "sortingOrder": )" + std::to_string(i % 7) + " } ] }";
    }
    s += R"(, { "id": "ui", "components": [ { "type": "Canvas" } ], "children": [)";
    for (int i = 0; i < 40; ++i) {
        if (i) s += ", ";
        s += R"({ "id": "w)" + std::to_string(i) + R"(", "components": [ { "type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
             std::to_string((i % 10) * 120) + ", " + std::to_string((i / 10) * 120) +
             R"(], "size": [100, 100] },
            { "type": "PanelGroup", "alpha": 0.8 } ], "children": [
            { "id": "img", "components": [ { "type": "Image", "sprite": "art/ui.sheet.json#button" } ] },
            { "id": "label", "components": [ { "type": "Text", "text": "Label )" +
             std::to_string(i) + R"(", "fontSize": 20 } ] } ] })";
    }
    return s + "] } ] }";
}

void BM_HeadlessFrameWithDrawing(benchmark::State& state) {
    gh::Runtime::Options o;
    o.content = GEMHOP_BUILT_CONTENT;
    gh::Runtime rt(o);
    rt.log().setEcho(false);
    gh::installEngine(rt);
    rt.replaceScene(gh::SceneLoader::loadSceneText(rt, scene(static_cast<int>(state.range(0))),
                                                   "RenderStress.json", "RenderStress"));
    auto* render = rt.service<gh::RenderService>();
    render->setDrawHeadless(true);
    rt.frame(1.0f / 60);  // textures and labels are made on the first frame
    for (auto _ : state) rt.frame(1.0f / 60);
    state.counters["sprites drawn"] = render->stats().sprites;
    state.counters["tiles drawn"] = render->stats().tiles;
    state.counters["draw calls"] = render->stats().drawCalls;
}
BENCHMARK(BM_HeadlessFrameWithDrawing)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
