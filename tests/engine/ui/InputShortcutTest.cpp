/*
 * Checks that an InputShortcut turns a key or a named button into a press of its own widget while
 * the time scale is zero, and that a misspelt key name fails the load with a DataError.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

// Shared by the whole file, so the test resets it before the first press.
int presses = 0;
struct Counter : Component {
    void Count() { ++presses; }
};

const char* kScene = R"({"objects": [
  {"id": "counter", "components": [{"type": "Counter"}]},
  {"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"id": "jump", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 100], "size": [100, 100]},
      {"type": "Image"},
      {"type": "Button", "OnPointerDown": [{"target": "#counter", "call": "Counter.Count"}]},
      {"type": "InputShortcut", "keys": ["W"], "buttons": ["Jump"]}]}]}]})";

}  // namespace

TEST(InputShortcut, AKeyOrButtonPressesItsWidgetOncePerPressEvenWhilePaused) {
    test::TestRuntime rt(
        [](Registry& r) { r.component<Counter>("Counter").op("Count", &Counter::Count); });
    rt.load(kScene);
    presses = 0;
    rt->setTimeScale(0);
    // The scene's "keys" holds just W, so Space gets through by way of the "Jump" button; the two
    // presses cover both fields.
    rt->service<Input>()->injectKeyDown("Space");
    rt.frames(3);
    EXPECT_EQ(presses, 1);
    rt->service<Input>()->injectKeyDown("W");
    rt.frames(3);
    EXPECT_EQ(presses, 2);
    EXPECT_THROW(SceneLoader::loadSceneText(*rt, R"({"objects": [{"id": "k", "components": [
        {"type": "InputShortcut", "keys": ["Spcae"]}]}]})",
                                            "Bad.json", "Bad"),
                 DataError);
}
