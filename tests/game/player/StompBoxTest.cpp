/*
 * Tests the stomp box at the player's feet: which contacts count as a stomp, what a stomp hides,
 * spawns, plays and does to the player's speed, how often the collectible drops, and which data is
 * refused at load. StompRig patches the shared level text, writes two small templates to disk and
 * loads the result; stompOnce then stages one landing and reports whether the enemy was hidden.
 * Puffs and coins pile up among the scene's root objects until the next start, and count() finds
 * them there.
 */
#include <filesystem>
#include <fstream>

#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "game/mechanisms/StompButton.h"
#include "tests/game/level/LevelFlowFixture.h"

using namespace gh;
using namespace gemhop;
using gemhop::test::kFlowDt;

namespace {

// Used both in the level text and in the expected speed, so the two cannot drift apart.
constexpr float kBounce = 9;

// The level-flow fixture with a stomp box under the player's feet and an enemy whose "Enemy"
// collider is a child, beside a second collider of its own.
struct StompRig : ::testing::Test, gemhop::test::LevelRig {
    // `topExtra` and `bodyExtra` add components to the enemy's "Enemy" collider and to its body.
    void start(float chanceToDrop, const std::string& topExtra = "",
               const std::string& bodyExtra = "") {
        const std::filesystem::path dir = gemhop::test::flowContentDir();
        std::filesystem::create_directories(dir / "templates/test");
        // The StompBox names these templates, so they are written before the load. Each ofstream
        // is a temporary that closes at the end of its statement, so the files are complete by
        // then.
        std::ofstream(dir / "templates/test/puff.json") << R"({"id": "puff"})";
        std::ofstream(dir / "templates/test/coin.json") << R"({"id": "coin"})";
        std::string json = gemhop::test::levelScene();
        replace(json, R"({"id": "stomp"})",
                R"({"id": "stomp", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.3], "offset": [0, 0.1]},
            {"type": "StompBox", "deathEffect": "templates/test/puff.json",
             "collectible": "templates/test/coin.json", "chanceToDrop": )" +
                    std::to_string(chanceToDrop) + "}]}");
        replace(json, R"("_knockBackTime": 0.3)",
                R"("_knockBackTime": 0.3, "_bounceVelocity": )" + std::to_string(kBounce));
        // The last ']' closes the object list, so the text, with its leading comma, adds the enemy
        // after the existing objects.
        json.insert(json.rfind(']'), R"(, {"id": "enemy", "position": [5, 0], "children": [
            {"id": "top", "tag": "Enemy", "layer": "Enemy", "position": [0, 0.8], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [0.8, 0.3]})" +
                                         topExtra + R"(]},
            {"id": "body", "layer": "Trigger", "position": [0, 0.3], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [0.8, 0.5]})" +
                                         bodyExtra + "]}]}");
        rt.load(json, "Cave");
        // Half a second for the level to settle; emptying the sound record afterwards leaves a
        // test with only its own sounds.
        rt.frames(30, kFlowDt);
        slotsPlayed();
    }
    static void replace(std::string& s, const std::string& what, const std::string& with) {
        // Only the first match is replaced. The text comes from a shared fixture, so a missing
        // match is reported by name; passing npos on to replace would throw.
        const size_t at = s.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        s.replace(at, what.size(), with);
    }
    // Drops the player's feet onto the enemy's top for one physics step; true when it stomped.
    bool stompOnce() {
        // Brings back an enemy hidden by an earlier stomp, then runs a frame with the player away
        // at x 0, so that the landing is a new contact and can be repeated.
        rt.object("enemy").setActive(true);
        player().setPosition({0, 0, 0});
        rt.frames(1, kFlowDt);
        // The enemy's top spans y 0.65 to 0.95 and the stomp box, centred 0.1 above the feet, 0.70
        // to 1.00, so they overlap at once.
        player().setPosition({5, 0.75f, 0});
        player().getComponent<RigidBody>()->setVelocity({0, -5});
        rt.frames(1, kFlowDt);
        return !rt.object("enemy").activeSelf();
    }
    int count(const std::string& id) {
        int n = 0;
        // Spawned copies are roots, so children are not searched. The prefix also accepts ids with
        // an ending added, and objects already marked as destroyed are left out.
        for (SceneObject* o : rt.scene().rootObjects())
            if (o->id().starts_with(id) && !o->destroyed()) ++n;
        return n;
    }
};

}  // namespace

TEST_F(StompRig, AStompHidesTheWholeEnemyPlaysItsSoundAndBouncesThePlayer) {
    start(1);
    ASSERT_TRUE(stompOnce());
    EXPECT_TRUE(rt.scene().findByPath("enemy/body")) << "hidden, not destroyed";
    EXPECT_FALSE(rt.object("enemy/body").activeInHierarchy());
    EXPECT_FLOAT_EQ(player().getComponent<RigidBody>()->velocity().y, kBounce);
    EXPECT_EQ(slotsPlayed(), std::vector<int>{3});
    EXPECT_EQ(count("puff"), 1);
    EXPECT_EQ(count("coin"), 1) << "a chance of 1 always drops";
    // The effect and the drop appear at the stomped collider, y 0.8, and not at the enemy's own
    // position, y 0.
    const Vec3 top = rt.object("enemy/top").position();
    for (SceneObject* o : rt.scene().rootObjects())
        if (o->id().starts_with("puff") || o->id().starts_with("coin")) {
            EXPECT_EQ(o->position(), top) << o->id();
        }
}

TEST_F(StompRig, ColliderOfOtherTagsAreNotStomped) {
    start(1);
    // Collider, layer and landing stay the same, so the tag alone must decide.
    rt.object("enemy/top").tag = "Untagged";
    EXPECT_FALSE(stompOnce());
    EXPECT_EQ(slotsPlayed(), std::vector<int>{});
    EXPECT_EQ(count("puff"), 0);
}

TEST_F(StompRig, AStompButtonTaggedEnemyIsBothStompedAndPressed) {
    // The added text begins with a comma because it continues a component list. A chance of 0 also
    // means the box needs no drop.
    start(0, R"(, {"type": "AudioSource"},
                 {"type": "StompButton", "targetButton": "#enemy/body"})");
    ASSERT_TRUE(stompOnce());
    EXPECT_TRUE(rt.object("enemy/top").getComponent<StompButton>()->pressed());
    EXPECT_EQ(count("puff"), 1);
}

TEST_F(StompRig, AnEnemyStompedInTheStepItsHurtAreaIsTouchedHurtsNobody) {
    start(0, "", R"(, {"type": "DamagePlayer"})");
    const int full = health().currentHealth;
    // The player stands still; the enemy arrives with its top under the stomp box and its
    // hurting body against the player's, both in one step. Its top is made last, so that
    // contact is delivered first and the body hears the player once the enemy is hidden.
    rt.object("enemy").setActive(false);
    player().setPosition({5, 0, 0});
    rt.frames(40, kFlowDt);
    // At y -0.45 the enemy's top spans 0.20 to 0.50, which just reaches the stomp box at -0.05 to
    // 0.25 of a player at y 0.
    rt.object("enemy").setPosition({5, -0.45f, 0});
    rt.object("enemy/top").setActive(false);
    rt.object("enemy").setActive(true);
    rt.object("enemy/top").setActive(true);
    rt.frames(1, kFlowDt);
    ASSERT_FALSE(rt.object("enemy").activeSelf()) << "stomped";
    EXPECT_EQ(health().currentHealth, full) << "a stomped enemy hurts nobody";

    // A body that is still there hurts as before.
    rt.object("enemy").setPosition({8, 0, 0});
    rt.object("enemy").setActive(true);
    rt.frames(40, kFlowDt);
    // With the enemy at y 0 its top begins at 0.65, out of the stomp box's reach, so the player
    // meets only the hurting body.
    player().setPosition({8, 0, 0});
    rt.frames(1, kFlowDt);
    EXPECT_EQ(health().currentHealth, full - 1);
}

TEST_F(StompRig, TheDropFollowsItsChance) {
    struct Case {
        float chance;
        int atLeast, atMost;
    };
    constexpr int kStomps = 200;
    // A chance of 0.25 over 200 stomps averages 50 coins with a standard deviation of about 6.1,
    // so 30 to 70 leaves over three deviations on either side. Chances of 0 and 1 have to be
    // exact.
    for (const Case& c : {Case{0, 0, 0}, Case{0.25f, 30, 70}, Case{1, kStomps, kStomps}}) {
        // Loads a new scene, so puffs and coins are counted from zero for each chance.
        start(c.chance);
        for (int i = 0; i < kStomps; ++i) ASSERT_TRUE(stompOnce()) << i;
        EXPECT_EQ(count("puff"), kStomps) << c.chance;  // the effect is never left to chance
        EXPECT_GE(count("coin"), c.atLeast) << c.chance;
        EXPECT_LE(count("coin"), c.atMost) << c.chance;
    }
}

TEST(StompBox, DataItCannotWorkWithIsRefusedAtLoad) {
    struct Case {
        const char* fields;
        const char* message;  // empty: loads
    };
    // The first row lacks both templates, and the error expected is the one for deathEffect. The
    // last also has no collectible but loads, since at a chance of 0 nothing can drop.
    const Case cases[] = {
        {R"("chanceToDrop": 0.5)", "deathEffect: required template is missing"},
        {R"("deathEffect": "templates/effects/playerDeath.json", "chanceToDrop": 0.5)",
         "collectible: required template is missing"},
        {R"("deathEffect": "templates/effects/playerDeath.json", "chanceToDrop": 1.5,
            "collectible": "templates/level/gem.json")",
         "chanceToDrop: expected a value from 0 to 1"},
        {R"("deathEffect": "templates/effects/playerDeath.json", "chanceToDrop": 0)", ""},
    };
    for (const Case& c : cases) {
        gemhop::test::GameTestRuntime rt;
        const std::string json = std::string(R"({"objects": [{"id": "feet", "components": [
            {"type": "StompBox", )") +
                                 c.fields + "}]}]}";
        try {
            SceneLoader::loadSceneText(*rt, json, "Bad.json", "Bad");
            // Reached only if the load did not throw, which is right just for the row with an
            // empty message.
            EXPECT_STREQ(c.message, "") << c.fields;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("component StompBox: ") + c.message),
                      std::string::npos)
                << e.what();
            // An empty message would match any error that names the component, so this check is
            // what fails the last row should its load throw.
            EXPECT_STRNE(c.message, "") << e.what();
        }
    }
}
