/*
 * Checks the heads-up display through the sprites, texts and colour it ends up with. The heart and
 * counter tests set a value and then call the matching update method, or let the first frame fill
 * in the texts. The fade test steps frames of 1/60 s, so at speed 2 the alpha moves by 1/30 per
 * frame and its value can be predicted at any point.
 */
#include <climits>

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/game/level/LevelFlowFixture.h"

using namespace gh;
using namespace gemhop;
using gemhop::test::kFlowDt;
using gemhop::test::LevelSettings;

namespace {

struct HudTest : ::testing::Test, gemhop::test::LevelRig {
    std::string text(const std::string& id) {
        return rt.object("hud/" + id).getComponent<Text>()->text;
    }
    // The four hearts as F (full), H (half) and E (empty).
    std::string hearts() {
        std::string out;
        for (int k = 1; k <= 4; ++k) {
            // The fixture uses gem_icon as its half heart. Any other sprite counts as E.
            const std::string name =
                rt.object("hud/h" + std::to_string(k)).getComponent<Image>()->sprite->name;
            out += name == "heart_full" ? 'F' : name == "gem_icon" ? 'H' : 'E';
        }
        return out;
    }
};

}  // namespace

TEST_F(HudTest, HeartsShowHalfHeartsFromOneToEightAndNothingOutside) {
    load();
    rt.frames(1, kFlowDt);
    // Each heart holds two points, so 3 is one full and one half heart. Values above 8 empty the
    // row just as negative ones do; they are not clamped to full.
    const std::pair<int, const char*> cases[] = {
        {INT_MIN, "EEEE"}, {-1, "EEEE"}, {0, "EEEE"}, {1, "HEEE"}, {2, "FEEE"}, {3, "FHEE"},
        {4, "FFEE"},       {5, "FFHE"},  {6, "FFFE"}, {7, "FFFH"}, {8, "FFFF"}, {9, "EEEE"}};
    for (const auto& [h, expected] : cases) {
        health().currentHealth = h;
        hud().UpdateHealthDisplay();
        EXPECT_EQ(hearts(), expected) << "health " << h;
    }
}

TEST_F(HudTest, CountersShowThePlainNumberAsStored) {
    for (int lives : {3, 0, -2, INT_MIN}) {
        load({}, lives);
        rt.frames(1, kFlowDt);
        EXPECT_EQ(text("lifes"), std::to_string(lives));
        EXPECT_EQ(text("gems"), "0");
    }
    level().gemsCollected = 1234567;
    hud().UpdateGemCount();
    EXPECT_EQ(text("gems"), "1234567");
}

TEST_F(HudTest, FadesMoveOnlyTheAlphaReverseFromWhereTheyAreAndHoldWhilePaused) {
    LevelSettings s;
    s.fadeColor = "#20406080";  // half black at the start
    s.fadeSpeed = 2;
    load(s);
    auto* screen = rt.object("hud/fade").getComponent<Image>();
    // Taken before the first frame, while the colour is still as authored; the fades may change
    // only its alpha.
    const Color authored = screen->color;
    rt.frames(1, kFlowDt);
    EXPECT_TRUE(hud().shouldFadeFromBlack) << "each level fades in";
    // 0.5 alpha at 2 per second: 0.25 s, the first frame included.
    EXPECT_NEAR(kFlowDt + runUntil([&] { return !hud().shouldFadeFromBlack; }), 0.25f,
                1.5f * kFlowDt);
    EXPECT_EQ(screen->color, (Color{authored.r, authored.g, authored.b, 0}));

    hud().FadeToBlack();
    // 15 frames are 0.25 s, which at 2 per second gives alpha 0.5. After the pause, 6 more frames
    // add 0.2.
    rt.frames(15, kFlowDt);
    EXPECT_NEAR(fadeAlpha(), 0.5f, 1e-4);
    rt->setTimeScale(0);
    rt.frames(30, kFlowDt);
    EXPECT_NEAR(fadeAlpha(), 0.5f, 1e-4);
    rt->setTimeScale(1);
    rt.frames(6, kFlowDt);
    EXPECT_NEAR(fadeAlpha(), 0.7f, 1e-4);

    hud().FadeFromBlack();
    rt.frames(1, kFlowDt);
    EXPECT_NEAR(fadeAlpha(), 0.7f - 2 * kFlowDt, 1e-4) << "brightens from where it stood";
    // Reversing must clear the opposite flag, or both fades would pull at the alpha in turn.
    EXPECT_FALSE(hud().shouldFadeToBlack);
    hud().FadeToBlack();
    runUntil([&] { return !hud().shouldFadeToBlack; });
    EXPECT_EQ(screen->color, (Color{authored.r, authored.g, authored.b, 1}));
}
