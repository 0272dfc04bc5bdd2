/*
 * Calls EnterCheckPoint directly on two checkpoints, with no collision involved, and reads the
 * sprite shown, the controller's spawn point and the OnEnter records. The steps share one loaded
 * level and build on each other: cp1, cp1 again, cp2, then cp1 once more. Reordering them breaks
 * the later expectations, because each one depends on which checkpoint is lit at that moment.
 */
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Checkpoint.h"
#include "game/level/CheckpointController.h"
#include "tests/game/level/LevelFlowFixture.h"

using namespace gh;
using namespace gemhop;
using gemhop::test::kFlowDt;

namespace {

struct CheckpointTest : ::testing::Test, gemhop::test::LevelRig {
    Checkpoint& cp(int n) {
        return *rt.object("cp" + std::to_string(n)).getComponent<Checkpoint>();
    }
    // Dereferences the sprite, so it can't be called while the sprite is null; the repeat-entry
    // check below reads the component itself for that reason.
    std::string shown(int n) {
        return rt.object("cp" + std::to_string(n)).getComponent<SpriteRenderer>()->sprite->name;
    }
    Vec3 spawn() { return CheckpointController::instance->spawnPoint; }
};

void expectAt(Vec3 p, Vec3 expected) {
    EXPECT_NEAR(p.x, expected.x, 1e-5);
    EXPECT_NEAR(p.y, expected.y, 1e-5);
    EXPECT_NEAR(p.z, expected.z, 1e-5);
}

}  // namespace

TEST_F(CheckpointTest, TheLastCheckpointEnteredIsTheOnlyLitOneAndHoldsTheSpawnPoint) {
    load();
    player().setPosition({-3, 0.25f, 0.5f});  // before the first frame: where the player starts
    rt.frames(1, kFlowDt);
    expectAt(spawn(), {-3, 0.25f, 0.5f});

    std::vector<std::pair<std::string, SceneObject*>> entered;
    for (int n : {1, 2})
        cp(n).OnEnter.add(
            [&entered, n](SceneObject* o) { entered.emplace_back("cp" + std::to_string(n), o); });

    cp(1).EnterCheckPoint(&player());
    EXPECT_EQ(shown(1), "checkpoint_on_0");
    expectAt(spawn(), {10, 1, 0.5f});
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].second, &player());

    // Entering the lit one again changes nothing, not even a spawn point set meanwhile.
    CheckpointController::instance->SetSpawnPoint({5, 5, 5});
    // The null sprite is a marker: had the second entry lit the checkpoint again, a sprite would
    // be back here.
    rt.object("cp1").getComponent<SpriteRenderer>()->sprite = nullptr;
    cp(1).EnterCheckPoint(&player());
    EXPECT_EQ(rt.object("cp1").getComponent<SpriteRenderer>()->sprite, nullptr);
    expectAt(spawn(), {5, 5, 5});
    EXPECT_EQ(entered.size(), 1u);

    // cp1's sprite is still null at this point, so reading "checkpoint_off" from it shows that
    // entering cp2 really writes the off sprite to cp1.
    cp(2).EnterCheckPoint(&player());
    EXPECT_EQ(shown(1), "checkpoint_off");
    EXPECT_EQ(shown(2), "checkpoint_on_0");
    expectAt(spawn(), {20, 2, -1});

    // Back to the earlier one: lit again, the spawn point back with its z.
    cp(1).EnterCheckPoint(&player());
    EXPECT_TRUE(cp(1).isLit());
    EXPECT_FALSE(cp(2).isLit());
    EXPECT_EQ(shown(2), "checkpoint_off");
    expectAt(spawn(), {10, 1, 0.5f});
    // Three records from four calls: cp1, cp2 and cp1 again, with nothing from the entry while it
    // was lit.
    ASSERT_EQ(entered.size(), 3u);
    EXPECT_EQ(entered[2].first, "cp1");
}
