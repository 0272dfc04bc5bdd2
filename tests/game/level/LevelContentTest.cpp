// The level templates and the level canvas on a small flat level: what each pickup, hazard,
// checkpoint and the exit do when the player walks in and what the HUD shows of it, the fade
// that opens a level, and where the HUD sits on a desktop window, a wide phone and a 4:3
// screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ads/LocalAdsService.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderService.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/level/Checkpoint.h"
#include "game/level/CheckpointController.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"
#include "game/map/AdRewardedLife.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::LevelManager;
using gemhop::PlayerHealth;
using gemhop::UIController;

namespace level_content {

// The tests turn seconds into frame counts by dividing by this step, so a wait of 0.3 s is about
// 18 frames.
constexpr float kDt = 1.0f / 60;

// A floor from x -8 to 62 with the player at 0 and one of each placement along it; the canvas
// is wired to the level flow as the levels wire it.
const char* kLevel = R"({"objects": [
  {"template": "templates/audio/soundBank.json"},
  {"template": "templates/camera/levelCamera.json", "components": [
     {"type": "CameraController", "target": "#player", "farBackground": "#bgFar",
      "middleBackground": "#bgMiddle"}]},
  {"template": "templates/camera/sky.json"},
  {"template": "templates/camera/hills.json"},
  {"id": "floor", "layer": "Ground", "position": [27, -0.5], "components": [
     {"type": "BoxCollider", "size": [70, 1]}]},
  {"template": "templates/player/player.json", "position": [0, 0]},
  {"template": "templates/level/levelFlow.json", "components": [
     {"type": "LevelManager", "levelToLoad": "Next"}]},
  {"template": "templates/level/gem.json", "id": "gem", "position": [6, 0.6]},
  {"template": "templates/level/thorns.json", "id": "thorns", "position": [12, 0]},
  {"template": "templates/level/heart.json", "id": "heart", "position": [18, 0.6]},
  {"template": "templates/level/checkpoint.json", "id": "checkpoint", "position": [24, 0, 1]},
  {"template": "templates/level/doubleJump.json", "id": "doubleJump", "position": [30, 0.6]},
  {"template": "templates/level/killZone.json", "id": "pit", "position": [36, 1]},
  {"template": "templates/level/levelExit.json", "id": "exit", "position": [48, 0]},
  {"template": "templates/ui/levelCanvas.json", "components": [
     {"type": "PauseMenu", "levelSelect": "WorldMap", "mainMenu": "Title"}], "children": [
     {"id": "moreLifesOffer", "components": [{"type": "AdRewardedLife",
        "OnAdFinish": [{"target": "#canvas/moreLifesOffer", "call": "CanvasMoreLifes.Hide"},
                       {"target": "#levelFlow", "call": "LevelManager.RespawnPlayer"},
                       {"target": "#canvas", "call": "UIController.UpdateLifesCount"}],
        "OnAdSkip": [{"target": "#canvas/moreLifesOffer", "call": "CanvasMoreLifes.Hide"},
                     {"target": "#levelFlow", "call": "LevelManager.RespawnPlayer"},
                     {"target": "#canvas", "call": "UIController.UpdateLifesCount"}]}],
      "children": [{"id": "panel", "components": [{"type": "FocusGroup", "OnBack": [
          {"target": "#canvas/moreLifesOffer", "call": "CanvasMoreLifes.OnCancelClick"},
          {"target": "#levelFlow", "call": "LevelManager.EndLevelLost"}]}],
        "children": [{"id": "cancel", "components": [{"type": "Button", "OnClick": [
          {"target": "#canvas/moreLifesOffer", "call": "CanvasMoreLifes.OnCancelClick"},
          {"target": "#levelFlow", "call": "LevelManager.EndLevelLost"}]}]}]}]}]}
]})";

// A freshly loaded level for one test, or for one pass of a loop, with short readers for what the
// HUD and the scene show. The readers reach scene objects by id path and the controllers through
// their static instance, so they describe the level loaded last.
struct Level {
    gemhop::test::GameTestRuntime rt;
    explicit Level(int lives = 3) {
        rt->log().setEcho(false);
        // Stored before the load, so the count is already in place when the level's components
        // start up.
        rt.store().setInt("Lifes", lives);
        rt.load(kLevel);
        // Two frames let the components start and settle before a test looks; the opening fade has
        // begun by then, which the fade test counts on.
        rt.frames(2, kDt);
    }
    SceneObject& player() { return rt.object("player"); }
    // Sets the position outright, so nothing between the old place and the new one is touched:
    // walkTo(36) from the start skips the thorns at 12 and the checkpoint at 24. The floor's top
    // is at y 0 (centre -0.5, height 1), so the player lands standing on it. The three frames give
    // physics time to report the overlap and the pickup or hazard time to answer.
    void walkTo(float x) {
        player().setPosition({x, 0, 0});
        rt.frames(3, kDt);
    }
    bool exists(const std::string& idPath) { return rt.scene().findByPath(idPath) != nullptr; }
    std::string text(const std::string& idPath) {
        return rt.object(idPath).getComponent<Text>()->text;
    }
    // The hearts as the HUD shows them: F full, H half, E empty.
    std::string hearts() {
        // Compares sprite pointers with the controller's own three, so the letters follow whatever
        // art the canvas template assigns. A sprite that is none of them gives '?', which makes a
        // string comparison fail visibly.
        const UIController& ui = *UIController::instance;
        std::string out;
        for (int k = 1; k <= 4; ++k) {
            const Sprite* s = rt.object("canvas/hud/hearts/heart" + std::to_string(k))
                                  .getComponent<Image>()
                                  ->sprite;
            out += s == ui._heartFull    ? 'F'
                   : s == ui._heartHalf  ? 'H'
                   : s == ui._heartEmpty ? 'E'
                                         : '?';
        }
        return out;
    }
    float fadeAlpha() { return rt.object("canvas/fadeScreen").getComponent<Image>()->color.a; }
    bool offerOpen() { return rt.object("canvas/moreLifesOffer/panel").activeSelf(); }
    // A cast to a reference throws std::bad_cast if the runtime holds another kind of ads service,
    // so a wrong setup stops the test at once instead of handing back null.
    LocalAdsService& ads() { return dynamic_cast<LocalAdsService&>(*rt->service<AdsService>()); }
};

}  // namespace level_content

using level_content::kDt;
using level_content::Level;

TEST(LevelTemplates, AGemCountsOnceOnTheHudAndSparkles) {
    Level level;
    EXPECT_EQ(level.text("canvas/hud/gems/count"), "0");
    level.walkTo(6);
    EXPECT_EQ(LevelManager::instance->gemsCollected, 1);
    EXPECT_EQ(level.text("canvas/hud/gems/count"), "1");
    // The gem itself goes and the sparkle is an object of its own, so both halves are checked.
    EXPECT_FALSE(level.exists("gem"));
    EXPECT_TRUE(level.exists("gemSparkle"));
}

TEST(LevelTemplates, ThornsCostHalfAHeartAndAHeartGivesItBack) {
    Level level;
    level.walkTo(12);
    // Each heart stands for two points: four full hearts are 8, and 7 is three full ones and a
    // half, hence "FFFH".
    EXPECT_EQ(PlayerHealth::instance->currentHealth, 7);
    EXPECT_EQ(level.hearts(), "FFFH");
    level.walkTo(18);
    EXPECT_EQ(PlayerHealth::instance->currentHealth, 8);
    EXPECT_EQ(level.hearts(), "FFFF");
    EXPECT_FALSE(level.exists("heart"));
    EXPECT_TRUE(level.exists("heartSparkle"));
}

TEST(LevelTemplates, ACheckpointLightsWithSparksAndTheRespawnComesBackToIt) {
    Level level;
    level.walkTo(24);
    SceneObject& flag = level.rt.object("checkpoint");
    // Compared with the checkpoint's own lit sprite rather than a sprite name, so the test
    // survives a change of art in the template.
    EXPECT_EQ(flag.getComponent<SpriteRenderer>()->sprite,
              flag.getComponent<gemhop::Checkpoint>()->_checkPointOn);
    EXPECT_TRUE(level.rt.object("checkpoint/burst").getComponent<Animator>()->isInState("burst"));
    // The z of 1 comes from the checkpoint's placement, while the player walked in at z 0, so the
    // spawn point must have been taken from the checkpoint and not from the player.
    const Vec3 spawn = gemhop::CheckpointController::instance->spawnPoint;
    EXPECT_EQ(spawn, (Vec3{24, 0, 1}));

    level.walkTo(36);  // into the pit
    EXPECT_EQ(level.rt.store().getInt("Lifes"), 2);
    EXPECT_EQ(level.text("canvas/hud/lives/count"), "2");
    EXPECT_TRUE(level.exists("playerDeath"));
    EXPECT_FALSE(level.player().activeSelf());
    // Waits out the respawn delay plus 0.3 s, because the cast drops any fraction of a frame and
    // the player still needs a few frames to settle on the floor.
    level.rt.frames(static_cast<int>((LevelManager::instance->timeToRespawn + 0.3f) / kDt), kDt);
    EXPECT_TRUE(level.player().activeSelf());
    const Vec3 at = level.player().position();  // standing on the floor again
    // x and z must match exactly, as nothing moves the player sideways after the respawn; y gets a
    // tolerance because the physics contact with the floor decides it.
    EXPECT_EQ(at.x, spawn.x);
    EXPECT_NEAR(at.y, spawn.y, 0.01f);
    EXPECT_EQ(at.z, spawn.z);
    EXPECT_EQ(level.hearts(), "FFFF");
}

TEST(LevelTemplates, TheWingedBootGrantsTheDoubleJumpAndVanishesInASparkle) {
    Level level;
    level.walkTo(30);
    EXPECT_EQ(level.rt.store().getInt("DoubleJump"), 1);
    EXPECT_TRUE(gemhop::PlayerController::instance->enableDoubleJump);
    // The boot is switched off and the sparkle on within the frames of walkTo; the sparkle is then
    // gone from the scene after at most 60 more frames, one second.
    EXPECT_FALSE(level.rt.object("doubleJump/boot").activeSelf());
    EXPECT_TRUE(level.rt.object("doubleJump/sparkle").activeSelf());
    level.rt.frames(60, kDt);
    EXPECT_FALSE(level.exists("doubleJump/sparkle"));
    EXPECT_TRUE(level.exists("doubleJump")) << "the area stays; only its look goes";
}

TEST(LevelTemplates, TheExitShowsTheCompleteBannerAndFadesOut) {
    Level level;
    EXPECT_FALSE(level.rt.object("canvas/levelComplete").activeSelf());
    EXPECT_FALSE(level.rt.object("canvas/levelFail").activeSelf());
    level.rt.frames(60, kDt);  // the opening fade is over
    level.walkTo(48);
    EXPECT_TRUE(level.rt.object("canvas/levelComplete").activeSelf());
    EXPECT_FALSE(level.rt.object("canvas/levelFail").activeSelf());
    // About 216 frames, 0.2 s past the moment the fade is due to begin. The margin is short on
    // purpose for the check: any alpha above 0 is enough, and the screen need not be fully black
    // yet.
    level.rt.frames(static_cast<int>(3.6f / kDt), kDt);
    EXPECT_GT(level.fadeAlpha(), 0) << "fading to black after 3.4 s";
}

TEST(LevelCanvas, ALevelOpensBlackAndFadesInWhileTapsReachTheButtons) {
    Level level;
    const float speed = UIController::instance->fadeSpeed;
    ASSERT_GT(speed, 0);
    // After the constructor's two frames the fade must have started, so alpha is below 1, yet
    // barely moved, so it is still above 0.9.
    EXPECT_GT(level.fadeAlpha(), 0.9f);
    EXPECT_LT(level.fadeAlpha(), 1.0f);
    // The fade screen lies over the HUD and the controls but never takes their taps.
    UISystem& ui = level.rt.scene().system<UISystem>();
    // Rectangles and pointer targets come from the last layout, so it is run by hand before they
    // are read.
    ui.layout();
    for (const char* control : {"canvas/pauseButton", "canvas/jumpButton", "canvas/joystick"}) {
        const Widget* w = level.rt.object(control).getComponent<Image>();
        // The widget's rectangle is in canvas units while pointerTarget takes pixels, so the
        // centre is converted first. The target must be the control's own object; getting the fade
        // screen here would mean that it swallows taps.
        const Vec2 px = w->state().canvas->toPixels(w->state().rect.center());
        EXPECT_EQ(ui.pointerTarget(px), &level.rt.object(control)) << control;
    }
    // A full fade takes 1 / speed seconds: at a speed of 2 that is 0.5 s, about 30 frames. The
    // quotient can fall just short of a whole number and be cut down by the cast, so one frame is
    // added. Alpha must then be exactly 0, not merely small.
    level.rt.frames(static_cast<int>(1 / speed / kDt) + 1, kDt);
    EXPECT_EQ(level.fadeAlpha(), 0);
}

TEST(LevelCanvas, TheHudFitsTheSafeAreaClearOfTheControlsOnEveryScreen) {
    Level level;
    RenderService& render = *level.rt->service<RenderService>();
    UISystem& ui = level.rt.scene().system<UISystem>();
    // Returns the rectangle of the last layout, so ui.layout() has to run after each change of
    // screen size or of what is active.
    auto rectOf = [&](const std::string& path) {
        return level.rt.object("canvas/" + path).getComponent<Image>()->state().rect;
    };
    // Both sides must be above 0, so two rectangles that only share an edge don't count as
    // overlapping.
    auto overlap = [](const Rect& a, const Rect& b) {
        const Rect i = a.intersect(b);
        return i.w > 0 && i.h > 0;
    };
    const std::vector<std::string> hud = {"hud/hearts/heart1", "hud/hearts/heart2",
                                          "hud/hearts/heart3", "hud/hearts/heart4",
                                          "hud/gems",          "hud/lives"};
    const std::vector<std::string> controls = {"pauseButton", "jumpButton", "joystick"};
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        render.setHeadlessSize(w, h);
        // Both banners are hidden when a level loads; they are switched on here so that the layout
        // places them and they can be measured.
        level.rt.object("canvas/levelComplete").setActive(true);
        level.rt.object("canvas/levelFail").setActive(true);
        ui.layout();
        const Canvas& canvas = *level.rt.object("canvas").getComponent<Canvas>();
        const Rect safe = canvas.safeRect();
        std::vector<std::string> all = hud;
        all.insert(all.end(), controls.begin(), controls.end());
        for (const std::string& a : all) {
            const Rect r = rectOf(a);
            // Cutting a rectangle to the safe area leaves it unchanged only when it lies wholly
            // inside.
            EXPECT_EQ(r.intersect(safe), r) << a << " leaves the safe area";
            // The string order takes each pair once and skips a widget against itself: nine
            // widgets give 36 pairs.
            for (const std::string& b : all)
                if (a < b) {
                    EXPECT_FALSE(overlap(r, rectOf(b))) << a << " covers " << b;
                }
        }
        // Banners are checked against the HUD and the controls, but not against each other,
        // although both are on here.
        for (const char* banner : {"levelComplete", "levelFail"}) {
            const Rect r = rectOf(banner);
            EXPECT_EQ(r.intersect(safe), r) << banner << " leaves the safe area";
            for (const std::string& a : all)
                EXPECT_FALSE(overlap(r, rectOf(a))) << banner << " covers " << a;
        }
        // The reverse of the safe-area check: cutting the fade to the canvas must give back the
        // whole canvas, so the fade may reach beyond the edges but not fall short of them.
        EXPECT_EQ(rectOf("fadeScreen").intersect(canvas.rect()), canvas.rect())
            << "the fade covers the whole screen";
    }
}

TEST(LevelCanvas, OutOfLivesTheOfferOpensAndAnAdvertisementPlaysOn) {
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        // A new level for each pass, so the life spent and the ad played in the first can't reach
        // the second. One life means a single fall brings the count to 0.
        Level level(1);
        level.ads().setMode(LocalAdsService::Mode::Ready);
        level.ads().setTiming({0, 1, 0.5f});
        EXPECT_FALSE(level.offerOpen());
        level.walkTo(36);  // the last life goes down the pit
        EXPECT_EQ(level.rt.store().getInt("Lifes"), 0);
        ASSERT_TRUE(level.offerOpen());
        EXPECT_TRUE(level.player().activeSelf()) << "the level goes on behind the offer";

        // Fires the button's event directly, so the mode and timing of the ads must already be
        // set. The watched pass then lets 80 frames run, about 1.33 s; the other one calls skip()
        // halfway, after 40.
        level.rt.object("canvas/moreLifesOffer/panel/watch").getComponent<Button>()->OnClick.fire();
        level.rt.frames(40, kDt);
        if (skip) level.ads().skip();
        level.rt.frames(40, kDt);
        // The expected amounts are read from the component, so tuning them needs no change here.
        // Both OnAdFinish and OnAdSkip are wired to hide the offer, respawn the player and refresh
        // the lives on the HUD, and the checks below cover all three.
        const auto& reward =
            *level.rt.object("canvas/moreLifesOffer").getComponent<gemhop::AdRewardedLife>();
        const int lives = skip ? reward.amountOnSkipAd : reward.amountOnFullAd;
        EXPECT_EQ(level.rt.store().getInt("Lifes"), lives);
        EXPECT_EQ(level.text("canvas/hud/lives/count"), std::to_string(lives));
        EXPECT_FALSE(level.offerOpen());
        level.rt.frames(static_cast<int>((LevelManager::instance->timeToRespawn + 0.3f) / kDt),
                        kDt);
        EXPECT_TRUE(level.player().activeSelf());
        // walkTo(36) passed over the checkpoint, so the spawn point is still where the player
        // started.
        EXPECT_EQ(level.player().position().x, 0) << "back at the start";
        EXPECT_FALSE(level.rt.object("canvas/levelFail").activeSelf());
    }
}

TEST(LevelCanvas, DecliningTheOfferLosesTheLevel) {
    // The cancel button and the panel's OnBack are wired to the same two calls, OnCancelClick and
    // then EndLevelLost, so both must end the same way. The name is compared as a std::string
    // because comparing two char pointers would compare addresses, not text.
    for (const char* how : {"the button", "the back key"}) {
        SCOPED_TRACE(how);
        Level level(1);
        level.walkTo(36);
        ASSERT_TRUE(level.offerOpen());
        if (std::string(how) == "the button")
            level.rt.object("canvas/moreLifesOffer/panel/cancel")
                .getComponent<Button>()
                ->OnClick.fire();
        else
            level.rt.object("canvas/moreLifesOffer/panel")
                .getComponent<FocusGroup>()
                ->OnBack.fire();
        level.rt.frames(2, kDt);
        EXPECT_FALSE(level.offerOpen());
        EXPECT_TRUE(level.rt.object("canvas/levelFail").activeSelf());
        // Declining must not hand out a life: the count stays at the 0 that opened the offer.
        EXPECT_EQ(level.rt.store().getInt("Lifes"), 0);
    }
}
