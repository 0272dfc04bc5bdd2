/*
 * Assembles a quiet, headless GameRuntime for a test and gives shortcuts for loading scenes from
 * text, running frames and finding objects. Both constructors end in the one that takes GameHooks,
 * which builds the runtime held in `game`; the other members reach the engine through it.
 */
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include "engine/data/SceneLoader.h"

namespace gh::test {

namespace {

Runtime::Options testOptions(std::string contentDir, uint64_t seed,
                             std::filesystem::path inputScript) {
    Runtime::Options o;
    o.content = std::move(contentDir);
    o.headless = true;
    o.seed = seed;
    o.inputScript = std::move(inputScript);
    return o;
}

GameHooks withTypes(std::function<void(Registry&)> registerMore) {
    GameHooks hooks;
    hooks.registerTypes = std::move(registerMore);
    return hooks;
}

}  // namespace

// Wraps the single function in otherwise default hooks and delegates, so both ways of construction
// share one setup.
TestRuntime::TestRuntime(std::function<void(Registry&)> registerMore, std::string contentDir,
                         uint64_t seed, std::filesystem::path inputScript)
    : TestRuntime(withTypes(std::move(registerMore)), std::move(contentDir), seed,
                  std::move(inputScript)) {}

TestRuntime::TestRuntime(GameHooks hooks, std::string contentDir, uint64_t seed,
                         std::filesystem::path inputScript) {
    GameRuntime::Setup setup;
    setup.quiet = true;
    game = std::make_unique<GameRuntime>(
        testOptions(std::move(contentDir), seed, std::move(inputScript)), std::move(hooks), setup);
}

TestRuntime::~TestRuntime() = default;

Scene& TestRuntime::load(const std::string& json, const std::string& name) {
    // The made-up file name is what the loader is given as the text's origin; no such file is read
    // here.
    return (*this)->replaceScene(SceneLoader::loadSceneText(**this, json, name + ".json", name));
}

void TestRuntime::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) (*this)->frame(dt);
}

SceneObject& TestRuntime::object(const std::string& idPath) {
    SceneObject* o = (*this)->scene()->findByPath(idPath);
    // Throws instead of returning null, so a mistyped path ends the test with the path in the
    // message.
    if (!o) throw std::runtime_error("test scene has no object " + idPath);
    return *o;
}

}  // namespace gh::test
