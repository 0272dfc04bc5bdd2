/*
 * Checks how the player's health, lives, sounds, hearts and invincibility respond to hits, healing
 * and death in the level that LevelRig sets up. start() loads it, runs the one frame in which
 * health is filled, then hooks up the damage counter and empties the sound record. slotsPlayed()
 * hands over the sounds since its last call and forgets them, so where it is called decides what a
 * later check sees.
 */
#include <climits>

#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/SoundSlot.h"
#include "game/player/PlayerController.h"
#include "tests/game/level/LevelFlowFixture.h"

using namespace gh;
using namespace gemhop;
using gemhop::test::kFlowDt;
using gemhop::test::LevelSettings;

namespace {

struct PlayerHealthTest : ::testing::Test, gemhop::test::LevelRig {
    int damageFired = 0;
    // May be called again within a test, since it loads a new level and listens to that level's
    // health. It does not reset damageFired, so a test that loops has to clear the count itself.
    void start(const LevelSettings& s = {}, int lives = 3) {
        load(s, lives);
        rt.frames(1, kFlowDt);
        health().OnReceiveDamage.add([this] { ++damageFired; });
        slotsPlayed();
    }
    float knockBackTimer() { return PlayerController::instance->_knockBackTimer; }
    std::string heart(int k) {
        const Sprite* s = rt.object("hud/h" + std::to_string(k)).getComponent<Image>()->sprite;
        return s ? s->name : "";
    }
};

}  // namespace

TEST_F(PlayerHealthTest, StartsWithMaxHealth) {
    for (int max : {8, 0}) {
        LevelSettings s;
        s.maxHealth = max;
        // Uses load and not start, whose frame would already have filled the health.
        load(s);
        EXPECT_EQ(health().currentHealth, 0) << "filled before the first frame, not at load";
        rt.frames(1, kFlowDt);
        EXPECT_EQ(health().currentHealth, max);
    }
}

TEST_F(PlayerHealthTest, HitsInsideTheInvincibleTimeCountOnce) {
    start();
    health().ReceiveDamage();
    EXPECT_EQ(health().currentHealth, 5);
    EXPECT_EQ(damageFired, 1);
    EXPECT_EQ(slotsPlayed(), std::vector<int>{SoundSlot::Hit});
    EXPECT_FLOAT_EQ(knockBackTimer(), 0.3f);

    rt.frames(30, kFlowDt);  // 0.5 s: still invincible, the knock-back over
    const float knockBackLeft = knockBackTimer();
    health().ReceiveDamage();
    EXPECT_EQ(health().currentHealth, 5);
    EXPECT_EQ(damageFired, 1);
    EXPECT_TRUE(slotsPlayed().empty());
    EXPECT_EQ(knockBackTimer(), knockBackLeft) << "no second knock-back";

    // 30 + 31 = 61 frames are 1.02 s, just past the invincible time. The hit now counts only if
    // the ignored one did not start that time again.
    rt.frames(31, kFlowDt);  // past 1 s
    health().ReceiveDamage();
    EXPECT_EQ(health().currentHealth, 4);
    EXPECT_EQ(damageFired, 2);
}

TEST_F(PlayerHealthTest, InvincibilityShowsAsAlphaOnlyAndEndsAfterItsTime) {
    start();
    auto* sprite = player().getComponent<SpriteRenderer>();
    const Color authored = sprite->color;
    // The level's tint must not be white, or the checks could not tell a kept colour from one
    // reset to white.
    ASSERT_NE(authored.g, 1.0f);
    health().ReceiveDamage();
    EXPECT_EQ(sprite->color, (Color{authored.r, authored.g, authored.b, 0.7f}));
    rt.frames(57, kFlowDt);  // 0.95 s
    EXPECT_FLOAT_EQ(sprite->color.a, 0.7f);
    rt.frames(5, kFlowDt);
    EXPECT_EQ(sprite->color, authored);
}

TEST_F(PlayerHealthTest, ALethalHitDiesThenStillSoundsThrowsAndRedraws) {
    struct Case {
        int lives;
        bool respawns;
    };
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        LevelSettings s;
        // With one point of health the first hit is lethal. From 2 lives one is left and the
        // player is hidden to respawn; from 1 none is left, and the player stays active while the
        // offer opens.
        s.maxHealth = 1;
        start(s, c.lives);
        damageFired = 0;
        health().ReceiveDamage();
        EXPECT_EQ(health().currentHealth, 0);
        EXPECT_EQ(damageFired, 1);
        // Death sounds first because the hit carries out the death before it goes on to its own
        // sound and knock-back.
        EXPECT_EQ(slotsPlayed(), (std::vector<int>{SoundSlot::Death, SoundSlot::Hit}));
        EXPECT_EQ(DataManager::GetLifesCount(), c.lives - 1);
        EXPECT_FLOAT_EQ(knockBackTimer(), 0.3f);
        EXPECT_LE(health().invicibleTimer, 0) << "a lethal hit starts no invincibility";
        EXPECT_NE(rt.scene().findByPath("poof"), nullptr) << "death effect";
        EXPECT_EQ(heart(1), "heart_empty");
        EXPECT_EQ(rt.object("hud/lifes").getComponent<Text>()->text, std::to_string(c.lives - 1));
        EXPECT_EQ(player().activeSelf(), !c.respawns) << c.lives << " lives";
        EXPECT_EQ(rt.object("offer/panel").activeSelf(), !c.respawns) << "the more-lives offer";
        EXPECT_EQ(level().runningRoutines(), 1u);
    }
}

TEST_F(PlayerHealthTest, AKillZoneKillsAnInvinciblePlayerAndLeavesItsHealth) {
    start();
    health().ReceiveDamage();
    slotsPlayed();
    // Die takes a life, 3 to 2, regardless of invincibility, and leaves the health at the 5 that
    // the hit left.
    health().Die();
    EXPECT_EQ(health().currentHealth, 5);
    EXPECT_EQ(DataManager::GetLifesCount(), 2);
    EXPECT_EQ(slotsPlayed(), std::vector<int>{SoundSlot::Death});
    EXPECT_FALSE(player().activeSelf());
}

// Two colliders in a kill zone, or a kill zone and thorns, report in the same physics step:
// the first death hides the player and the rest find nobody.
TEST_F(PlayerHealthTest, NothingReachesAPlayerHiddenForItsRespawn) {
    start();
    health().Die();
    // If the hidden player could still be reached, this would bring the lives to 1 and the hit
    // after it the health to 5.
    health().Die();
    health().ReceiveDamage();
    EXPECT_EQ(DataManager::GetLifesCount(), 2);
    EXPECT_EQ(health().currentHealth, 6);
    EXPECT_EQ(slotsPlayed(), std::vector<int>{SoundSlot::Death});
    EXPECT_EQ(level().runningRoutines(), 1u);
}

TEST_F(PlayerHealthTest, DeathsWithoutLivesGoOnCountingDownAndHoldAtTheIntRange) {
    // Without lives the player is not hidden, so both deaths count and 0 becomes -2. At INT_MIN
    // the count has to hold, because going lower would overflow a signed int, which is undefined
    // behaviour.
    for (const auto& [lives, after] : {std::pair{0, -2}, std::pair{INT_MIN, INT_MIN}}) {
        start({}, lives);
        health().Die();
        health().Die();
        EXPECT_EQ(DataManager::GetLifesCount(), after);
        EXPECT_TRUE(rt.object("offer/panel").activeSelf());
        EXPECT_TRUE(player().activeSelf()) << "the player stays in play behind the offer";
    }
}

TEST_F(PlayerHealthTest, HealAddsOnePointUpToTheMaximumAndRedraws) {
    start();
    EXPECT_EQ(heart(1), "panel") << "the level data's sprite until the first redraw";
    // Health is already at its maximum of 6, so only the redraw has an effect.
    health().Heal();
    EXPECT_EQ(health().currentHealth, 6);
    EXPECT_EQ(heart(3), "heart_full");
    health().ReceiveDamage();
    health().ReceiveDamage();  // ignored: invincible
    // One counted hit gives 5 and healing brings back 6; had both hits counted, the result would
    // be 5.
    health().Heal();
    EXPECT_EQ(health().currentHealth, 6);
}
