#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/data/SceneLoader.h"

namespace gh::test {

TestRuntime::TestRuntime(std::function<void(Registry&)> registerMore, std::string contentDir,
                         uint64_t seed, std::filesystem::path inputScript) {
    Runtime::Options o;
    o.content = contentDir;
    o.headless = true;
    o.seed = seed;
    o.inputScript = std::move(inputScript);
    runtime = std::make_unique<Runtime>(o);
    runtime->log().setEcho(false);
    installEngine(*runtime);
    if (registerMore) registerMore(runtime->registry());
}

TestRuntime::~TestRuntime() = default;

Scene& TestRuntime::load(const std::string& json, const std::string& name) {
    return runtime->replaceScene(SceneLoader::loadSceneText(*runtime, json, name + ".json", name));
}

void TestRuntime::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) runtime->frame(dt);
}

SceneObject& TestRuntime::object(const std::string& idPath) {
    SceneObject* o = runtime->scene()->findByPath(idPath);
    if (!o) throw std::runtime_error("test scene has no object " + idPath);
    return *o;
}

}  // namespace gh::test
