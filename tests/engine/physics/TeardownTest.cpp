#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

// Drops a solid object when it goes, as an enemy drops a pickup.
struct Dropper : Component {
    void onDestroy() override {
        SceneObject& gem = scene().createObject("gem");
        gem.addComponent<BoxCollider>();
    }
};

// Fails while it is created, after its siblings have joined the physics world.
struct Fragile : Component {
    void onCreate() override { throw DataError("fragile: broke on creation"); }
};

void registerTypes(Registry& r) {
    r.component<Dropper>("Dropper");
    r.component<Fragile>("Fragile");
}

}  // namespace

TEST(Teardown, ObjectsMadeByDestroyHooksDuringAReplacementGoToo) {
    test::TestRuntime rt(registerTypes);
    rt.load(
        R"({"objects": [{"id": "enemy", "components": [{"type": "Dropper"}, {"type": "BoxCollider"}]}]})");
    rt.frames(2);
    rt.load(R"({"objects": []})", "Next");  // ASan flags a collider left behind in a freed world
    rt.frames(2);
    EXPECT_EQ(rt->scene()->objects().size(), 0u);
}

TEST(Teardown, ATemplateWhoseCreationFailsKeepsTheObjectsItMadeWhole) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "teardown-templates";
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates/fragile.json")
        << R"({"id": "f", "components": [{"type": "BoxCollider"}, {"type": "Fragile"}]})";
    test::TestRuntime rt(registerTypes, dir.string());
    rt.load(R"({"objects": []})");
    rt->scene()->instantiate("templates/fragile.json", {0, 0, 0});  // logged, play goes on
    EXPECT_TRUE(rt->log().contains("fragile: broke on creation"));
    rt.frames(3);  // the half-made object stays a valid object of the world (ASan)
    rt.load(R"({"objects": []})", "Next");
}
