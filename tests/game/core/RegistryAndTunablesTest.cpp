/*
 * Checks the type registry as a whole and the tunable numbers that components read through it. The
 * registry tests walk every registered type, so a newly added component or state field is covered
 * without a change here. The tunable test registers a small component of its own beside the game's
 * types and loads it against an asset written to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/core/FloatReference.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;

namespace {

// Two components reading a tunable each.
struct Walker : Component {
    gemhop::FloatReference speed;
};

}  // namespace

TEST(Registry, EveryEngineAndGameTypeIsConsistent) {
    gemhop::test::GameTestRuntime rt;
    // Comparing with an empty list, rather than testing for emptiness, prints the problems found
    // when it fails.
    EXPECT_EQ(rt->registry().check(), std::vector<std::string>{});
    for (const char* name :
         {"PlayerController", "UIJumpButton", "AudioManager", "PauseMenu", "CameraController",
          "CameraZoomArea", "MovingPlatform", "FloatVariable", "FloatReference", "RigidBody",
          "SpriteRenderer", "Animator", "AudioSource", "FixedJoystick", "Button", "Tilemap"})
        EXPECT_NE(rt->registry().find(name), nullptr) << name;
}

TEST(Registry, EveryStateFieldIsRefusedByTheLoader) {
    gemhop::test::GameTestRuntime rt;
    int stateFields = 0;
    for (const auto& type : rt->registry().types()) {
        // The scene built below can name only components, so state fields of other kinds of type
        // are passed over.
        if (type->kind != TypeKind::Component) continue;
        for (const FieldInfo& f : type->fields) {
            if (f.kind != FieldKind::State) continue;
            ++stateFields;
            // The value is 0 whatever the field's type, so the refusal has to come before the
            // value is converted.
            const std::string json = R"({"objects": [{"id": "o", "components": [{"type": ")" +
                                     type->name + R"(", ")" + f.name + R"(": 0}]}]})";
            try {
                rt.load(json);
                ADD_FAILURE() << type->name << "." << f.name << " loaded from data";
            } catch (const DataError& e) {
                EXPECT_NE(
                    std::string(e.what()).find("object 'o', component " + type->name + ", field " +
                                               f.name + ": run-time state, not authored data"),
                    std::string::npos)
                    << e.what();
            }
        }
    }
    // Without this the test would pass even if no field were marked as state.
    EXPECT_GT(stateFields, 0);
}

TEST(FloatReference, AConstantIgnoresTheVariableAndSharedValuesAreShared) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "tunables";
    std::filesystem::create_directories(dir / "assets");
    std::ofstream(dir / "assets/speed.json") << R"({"type": "FloatVariable", "value": 3.5})";
    test::TestRuntime rt(
        [](Registry& r) {
            // Walker's field is a FloatReference, so the game's types are registered along with
            // it.
            gemhop::registerAll(r);
            r.component<Walker>("Walker").field("speed", &Walker::speed);
        },
        dir.string());
    // The first object names both a constant and the variable, to show that the constant wins; the
    // other two name the same asset.
    rt.load(R"({"objects": [
      {"id": "a", "components": [{"type": "Walker", "speed": {"useConstant": true, "constant": 2, "variable": "assets/speed.json"}}]},
      {"id": "b", "components": [{"type": "Walker", "speed": {"useConstant": false, "variable": "assets/speed.json"}}]},
      {"id": "c", "components": [{"type": "Walker", "speed": {"useConstant": false, "variable": "assets/speed.json"}}]}]})");
    auto speed = [&](const char* id) {
        return rt.object(id).getComponent<Walker>()->speed.value();
    };
    EXPECT_FLOAT_EQ(speed("a"), 2);
    EXPECT_FLOAT_EQ(speed("b"), 3.5f);
    EXPECT_EQ(&*rt.object("b").getComponent<Walker>()->speed.variable,
              &*rt.object("c").getComponent<Walker>()->speed.variable)
        << "one asset per scene";
    // With neither a constant nor a variable there is no value to read, and the load must say so.
    EXPECT_THROW(
        rt.load(
            R"({"objects": [{"id": "d", "components": [{"type": "Walker", "speed": {"useConstant": false}}]}]})"),
        DataError);
}
