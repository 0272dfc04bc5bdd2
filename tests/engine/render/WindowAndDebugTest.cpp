/*
 * Runs the engine with a hand-built runtime instead of the shared test one, to choose between
 * headless and windowed running and between normal and debug view. Both tests load the same scene,
 * run a frame and read pixels from a screenshot. A small component registered only here supplies
 * something to draw in the debug view.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "tests/engine/render/ArtFixture.h"

using namespace gh;
using test::Rgba;

namespace {

// Draws a 2x2 outline around its object in debug view.
struct Outline : Component {
    void onDrawDebug(DebugDraw& d) override {
        d.wireBox(object().position(), {2, 2, 0}, {0, 1, 0, 1});
    }
};

// Installs the engine's services and types before adding Outline, and returns before any scene is
// loaded: a scene that names "Outline" can be read only once the type is registered.
std::unique_ptr<Runtime> runtimeWith(const std::string& dir, bool headless, bool debugDraw) {
    Runtime::Options o;
    o.content = dir;
    o.headless = headless;
    o.debugDraw = debugDraw;
    auto rt = std::make_unique<Runtime>(o);
    rt->log().setEcho(false);
    installEngine(*rt);
    rt->registry().component<Outline>("Outline");
    return rt;
}

// The second camera has "main" false and a red background, so a blue picture proves that the main
// camera was the one used.
const char* kScene = R"({"objects": [
    { "id": "cam", "components": [ { "type": "Camera", "backgroundColor": [0, 0, 1, 1] } ] },
    { "id": "spare", "components": [ { "type": "Camera", "main": false,
        "backgroundColor": [1, 0, 0, 1] } ] },
    { "id": "box", "components": [ { "type": "Outline" } ] } ]})";

}  // namespace

TEST(RenderDebug, OutlinesOnlyInTheDebugView) {
    test::ArtFixture art("render-debug");
    // The same scene runs in both modes, so the pixel on the outline can differ only through the
    // debugDraw option.
    for (bool debug : {false, true}) {
        auto rt = runtimeWith(art.dir(), true, debug);
        rt->replaceScene(SceneLoader::loadSceneText(*rt, kScene, "Debug.json", "Debug"));
        auto* render = rt->service<RenderService>();
        // Without a window, drawing has to be asked for before the frame whose picture is wanted.
        render->setDrawHeadless(true);
        rt->frame(1.0f / 60);
        const auto file = std::filesystem::path(art.dir()) / "debug.png";
        ASSERT_TRUE(render->screenshot(file));
        test::Picture shot(file);
        // The box's right edge, one unit right of the centre, 72 pixels per unit.
        EXPECT_TRUE(
            test::near(shot.at(640 + 72, 360), debug ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255}))
            << (debug ? "debug view" : "normal view");
        EXPECT_TRUE(test::near(shot.at(640, 360), {0, 0, 255, 255}))
            << "the main camera's background";
    }
}

TEST(RenderWindow, AWindowOpensPresentsAndTakesScreenshots) {
    // With the dummy video driver of the tests this is a real window on no display.
    test::ArtFixture art("render-window");
    auto rt = runtimeWith(art.dir(), false, false);
    auto* render = rt->service<RenderService>();
    // The rest has no meaning without a window, so the test stops here if the service came up
    // headless.
    ASSERT_FALSE(render->headless());
    rt->replaceScene(SceneLoader::loadSceneText(*rt, kScene, "Window.json", "Window"));
    rt->frame(1.0f / 60);
    EXPECT_EQ(render->width(), 1280);
    // Window and picture have the same size here, so a point maps to itself.
    EXPECT_EQ(render->windowToPixels({100, 50}), (Vec2{100, 50}));
    render->toggleFullscreen();
    EXPECT_TRUE(render->fullscreen());
    // A frame is run after the switch, so the screenshot also shows that drawing goes on in
    // fullscreen.
    rt->frame(1.0f / 60);
    const auto file = std::filesystem::path(art.dir()) / "window.png";
    ASSERT_TRUE(render->screenshot(file));
    test::Picture shot(file);
    EXPECT_TRUE(test::near(shot.at(10, 10), {0, 0, 255, 255}));
}
