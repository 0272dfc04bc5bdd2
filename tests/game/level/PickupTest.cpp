/*
 * Walks the player into pickups, hazards and a data-driven trigger and checks what each contact
 * changes: gems, health, lives, sounds, effects and the object itself. The objects are written as
 * JSON text and added to the fixture's scene before it loads. Tests then place the player directly
 * on an object for one physics step, so a contact happens at a known moment. Leaving and returning
 * matters, because the triggers act on entry and not while the player stays inside.
 */
#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/level/Pickup.h"
#include "game/player/PlayerController.h"
#include "tests/game/level/LevelFlowFixture.h"

using namespace gh;
using namespace gemhop;
using gemhop::test::kFlowDt;
using gemhop::test::LevelSettings;

namespace {

// Pickups and hazards along the fixture's floor. The gem has two trigger boxes, so the player
// touches it twice in one frame; the boot's trigger grants the double jump through data;
// `tail` is a second object tagged Player, without health.
std::string pickupObjects() {
    // `fields` is pasted in as raw JSON members between commas, so it must hold at least one
    // member and no comma at either end.
    auto pickup = [](const char* id, float x, const char* fields, bool twoBoxes = false) {
        std::string box = R"({"type": "BoxCollider", "isTrigger": true, "size": [1, 1]})";
        return std::string(R"({"id": ")") + id + R"(", "layer": "Trigger", "position": [)" +
               std::to_string(x) + R"(, 0.5], "components": [)" + box +
               (twoBoxes ? ", " + box : std::string()) + R"(, {"type": "Pickup", )" + fields +
               R"(, "pickupEffect": "templates/effects/sparkle.json"}]})";
    };
    // Builds a trigger without a Pickup; `components` is one or more complete JSON objects, placed
    // behind the collider.
    auto zone = [](const char* id, float x, const std::string& components) {
        return std::string(R"({"id": ")") + id + R"(", "layer": "Trigger", "position": [)" +
               std::to_string(x) + R"(, 0.5], "components": [
                 {"type": "BoxCollider", "isTrigger": true, "size": [1, 2]}, )" +
               components + "]}";
    };
    // The one-unit boxes stand at least two units apart, so a player 0.8 wide centred on one
    // touches no other: at x = 3 it spans 2.6 to 3.4, the gem 2.5 to 3.5. `tail` waits at x = 40
    // without gravity until a test moves it.
    return pickup("gem", 3, R"("isGem": true)", true) + ", " +
           pickup("heart", 5, R"("isHeal": true)") + ", " +
           pickup("both", 7, R"("isGem": true, "isHeal": true)") + ", " +
           zone("thorns", 12, R"({"type": "DamagePlayer"})") + ", " +
           zone("pit", 15, R"({"type": "KillPlayer"})") + ", " +
           zone("boot", 17, R"({"type": "PickupDoubleJump"}, {"type": "Trigger",
                "OnEnter": [{"target": "#boot", "call": "PickupDoubleJump.Collect"},
                            {"target": "#boot", "call": "SceneObject.SetActive", "args": [false]}]})") +
           R"(, {"id": "tail", "tag": "Player", "layer": "Player", "position": [40, 0.5],
                 "components": [{"type": "RigidBody", "gravityScale": 0},
                                {"type": "BoxCollider", "size": [0.5, 0.5]}]})";
}

// One physics step per frame. The shorter frames of kFlowDt, 1/60 s, would leave some frames
// without a step and so without contacts.
constexpr float kStepDt = 1.0f / 50;

struct PickupRig : ::testing::Test, gemhop::test::LevelRig {
    void start(int lives = 3) {
        const std::string dir = gemhop::test::flowContentDir();
        // The pickups name this template as their effect, so it is written before the scene loads.
        std::ofstream(std::filesystem::path(dir) / "templates/effects/sparkle.json")
            << R"({"id": "sparkle"})";
        std::string json = gemhop::test::levelScene(LevelSettings{});
        // The last bracket closes the scene's list of objects; the new ones go in just before it,
        // behind a comma.
        json.insert(json.rfind(']'), ", " + pickupObjects());
        DataManager::SetLifesCount(lives);
        rt.load(json, "Cave");
        rt.frames(60, kFlowDt);
        // Throws away the sounds of the load. A call reports what was played since the previous
        // one, so tests also use it to clear the list.
        slotsPlayed();
    }
    // Puts the player at x for one frame of one physics step, whose contacts it reports.
    void stepTo(float x) {
        player().setPosition({x, 0, 0});
        rt.frames(1, kStepDt);
    }
    bool exists(const char* id) { return rt.scene().findByPath(id) != nullptr; }
    // Where the effects are; the loader names the second "sparkle~2".
    std::vector<Vec3> effects() {
        // Matching by prefix finds "sparkle" and "sparkle~2" alike. Objects already marked as
        // destroyed are left out, as they can still be in the scene's list.
        std::vector<Vec3> out;
        for (SceneObject* o : rt.scene().rootObjects())
            if (o->id().starts_with("sparkle") && !o->destroyed()) out.push_back(o->position());
        return out;
    }
    std::string gemText() { return rt.object("hud/gems").getComponent<Text>()->text; }
};

using Slots = std::vector<int>;

}  // namespace

TEST_F(PickupRig, AGemCountsOnceEvenWhenTwoContactsArriveInOneFrame) {
    start();
    stepTo(3);
    EXPECT_EQ(level().gemsCollected, 1);
    EXPECT_EQ(gemText(), "1");
    EXPECT_EQ(slotsPlayed(), Slots{6});
    // The effect appears at the gem's own position, half a unit above the player, who stands at y
    // = 0.
    EXPECT_EQ(effects(), std::vector<Vec3>{Vec3(3, 0.5f, 0)});
    EXPECT_FALSE(exists("gem")) << "gone at the end of the frame it was taken in";
}

TEST_F(PickupRig, AHeartAtFullHealthStaysAndIsTakenOnALaterTouchWhileHurt) {
    start();
    stepTo(5);
    // Steps out of the trigger, since only a new entry can offer the heart again.
    stepTo(0);
    EXPECT_TRUE(exists("heart"));
    EXPECT_FALSE(rt.object("heart").getComponent<Pickup>()->isCollected());
    EXPECT_EQ(slotsPlayed(), Slots{});
    EXPECT_TRUE(effects().empty());

    health().ReceiveDamage();
    // Clears the sound of the hit, so that the heal's slot 7 is all that remains to be compared.
    slotsPlayed();
    stepTo(5);
    EXPECT_EQ(health().currentHealth, health().maxHealth);
    EXPECT_EQ(slotsPlayed(), Slots{7});
    EXPECT_EQ(effects().size(), 1u);
    EXPECT_FALSE(exists("heart"));
}

TEST_F(PickupRig, AGemThatHealsGivesTheGemAlwaysAndTheHealOnlyWhileHurt) {
    struct Case {
        bool hurt;
        Slots sounds;
        size_t effects;
    };
    // Unhurt, the pickup gives the gem alone: slot 6 and one effect. Hurt by one hit, it also
    // heals, which adds slot 7 and a second effect.
    for (const Case& c : {Case{false, {6}, 1}, Case{true, {6, 7}, 2}}) {
        start();
        if (c.hurt) health().ReceiveDamage();
        slotsPlayed();
        stepTo(7);
        EXPECT_EQ(level().gemsCollected, 1) << c.hurt;
        EXPECT_EQ(health().currentHealth, health().maxHealth) << c.hurt;
        EXPECT_EQ(slotsPlayed(), c.sounds) << c.hurt;
        EXPECT_EQ(effects().size(), c.effects) << c.hurt;
        EXPECT_FALSE(exists("both")) << "the gem took it either way";
    }
}

TEST_F(PickupRig, ThornsHurtOnEntryOnlyAndAgainAfterLeavingAndComingBack) {
    start();
    const int full = health().currentHealth;
    stepTo(12);
    EXPECT_EQ(health().currentHealth, full - 1);
    // 120 steps of 1/50 s hold the player inside for 2.4 s. Losing no more health therefore shows
    // that staying is not a new entry, not merely that the invincibility still protects.
    for (int i = 0; i < 120; ++i) stepTo(12);  // held inside well past the invincibility
    EXPECT_EQ(health().currentHealth, full - 1);
    stepTo(0);
    stepTo(12);
    EXPECT_EQ(health().currentHealth, full - 2);
}

TEST_F(PickupRig, ThornsHurtOnlyTheHealthOfTheEnteringObject) {
    start();
    const int full = health().currentHealth;
    // The hazard must look for health on the object that entered. Reaching for the level's player
    // instead would cost health here.
    rt.object("tail").setPosition({12, 0.5f, 0});  // tagged Player, carries no health
    rt.frames(2, kStepDt);
    EXPECT_EQ(health().currentHealth, full);
}

TEST_F(PickupRig, APitKillsEvenAnInvinciblePlayer) {
    start(/*lives=*/3);
    health().ReceiveDamage();
    // Makes sure the hit really started the invincibility; without it the pit would prove nothing
    // special.
    ASSERT_GT(health().invicibleTimer, 0);
    stepTo(15);
    EXPECT_EQ(DataManager::GetLifesCount(), 2);
    EXPECT_FALSE(player().activeSelf()) << "the respawn has begun";
}

TEST_F(PickupRig, APitOnTheLastLifeOpensTheOfferAndLeavesThePlayerInPlay) {
    start(/*lives=*/1);
    ASSERT_FALSE(rt.object("offer/panel").activeSelf());
    stepTo(15);
    EXPECT_EQ(DataManager::GetLifesCount(), 0);
    // The life is gone at once, but the offer gets half a second to open. Unlike a death with
    // lives left, this one does not hide the player.
    rt.frames(30, kFlowDt);
    EXPECT_TRUE(rt.object("offer/panel").activeSelf());
    EXPECT_TRUE(player().activeSelf());
}

TEST_F(PickupRig, TheBootGrantsTheDoubleJumpAtOnceAndForGood) {
    start();
    ASSERT_FALSE(PlayerController::instance->enableDoubleJump);
    stepTo(17);
    // The controller's flag makes the jump usable in this level; the value read through
    // DataManager is the one kept as progress.
    EXPECT_TRUE(PlayerController::instance->enableDoubleJump);
    EXPECT_TRUE(DataManager::GetEnabledDoubleJump());
    EXPECT_FALSE(rt.object("boot").activeSelf()) << "the data hides it";
}

TEST(Pickup, WithoutAnEffectIsRefusedAtLoad) {
    // Needs no level around it: one gem without pickupEffect is enough, and the error must name
    // the object, the component and the field.
    gemhop::test::GameTestRuntime rt;
    try {
        SceneLoader::loadSceneText(
            *rt,
            R"({"objects": [{"id": "gem", "components": [{"type": "Pickup", "isGem": true}]}]})",
            "Bad.json", "Bad");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("object 'gem', component Pickup: pickupEffect"),
                  std::string::npos)
            << e.what();
    }
}
