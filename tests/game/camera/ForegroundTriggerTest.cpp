/*
 * Walks a player and an enemy in and out of a trigger area and follows the alpha of the tile map
 * that the area fades. A stage loads the scene, gives the map a known colour and then moves
 * objects by position, running a frame after each move so that the area's enter and exit events
 * fire. Fades advance with the frames, so the expected alpha is worked out from the number of
 * ticks run.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/tiles/Tilemap.h"
#include "game/camera/ForegroundTrigger.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::ForegroundTrigger;

namespace {

// A fade takes 0.4 s, which is 20 of these ticks, so each tick adds 0.05 to the fraction reached.
constexpr float kTick = 1.0f / 50;

// A foreground tile map, the area in front of it wired to fade it, a player and an enemy
// parked outside.
const char* kForeground = R"({"objects": [
  {"id": "front", "position": [0, 10], "components": [
     {"type": "Tilemap", "map": "maps/level1.tmj", "layer": "Decor"},
     {"type": "TilemapRenderer", "sortingLayer": "Foreground"}]},
  {"id": "area", "layer": "Trigger", "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [4, 4]},
     {"type": "ForegroundTrigger", "tl": "#front", "tr": "#front",
      "OnAreaEnter": [{"target": "#area", "call": "ForegroundTrigger.HideTileMap"}],
      "OnAreaExit": [{"target": "#area", "call": "ForegroundTrigger.ShowTileMap"}]}]},
  {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0], "components": [
     {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]},
  {"id": "enemy", "tag": "Enemy", "layer": "Enemy", "position": [-10, 0], "components": [
     {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]}]})";

struct ForegroundStage {
    gemhop::test::GameTestRuntime rt;
    explicit ForegroundStage(float alpha) {
        rt.load(kForeground);
        // The colour is set before the first frame, and its red, green and blue all differ, so a
        // fade that swapped or reset a channel would show.
        map().setColor({0.2f, 0.4f, 0.6f, alpha});
        rt.frames(1, kTick);
    }
    Tilemap& map() { return *rt.object("front").getComponent<Tilemap>(); }
    float alpha() { return map().color().a; }
    // The area is 4 wide, so x = 0 puts an object inside it and x = 10 or -10 well outside.
    void put(const char* who, float x) {
        rt.object(who).setPosition({x, 0, 0});
        rt.frames(1, kTick);
    }
};

}  // namespace

TEST(ForegroundTrigger, FadesOutWhileThePlayerIsBehindAndBackInAfterKeepingTheColour) {
    ForegroundStage f(0.5f);
    f.put("enemy", 0);
    EXPECT_FLOAT_EQ(f.alpha(), 0.5f) << "only the player fades the foreground";
    f.put("player", 0);  // the first step changes nothing
    EXPECT_FLOAT_EQ(f.alpha(), 0.5f);
    f.rt.frames(10, kTick);
    // Each step pulls the fraction reached so far of what remains: 0.05, 0.10, ... of it.
    float expected = 0.5f;
    // From 0.5 the factors 0.95, 0.90 and 0.85 give 0.475, 0.4275 and 0.3634; after the tenth,
    // 0.50, about 0.0164 is left.
    for (int k = 1; k <= 10; ++k) expected *= 1 - k * kTick / 0.4f;
    EXPECT_NEAR(f.alpha(), expected, 1e-5);
    f.rt.frames(10, kTick);  // 0.4 s since the hide began
    EXPECT_LT(f.alpha(), 1e-4f);
    EXPECT_GT(f.alpha(), 0.0f) << "it comes very close without being set to 0";
    EXPECT_EQ(f.map().color().r, 0.2f);
    EXPECT_EQ(f.map().color().g, 0.4f);
    EXPECT_EQ(f.map().color().b, 0.6f);
    f.put("player", 10);
    // With the frame run by put this covers the full 0.4 s of the show.
    f.rt.frames(21, kTick);
    EXPECT_GT(f.alpha(), 1 - 1e-4f);
    EXPECT_LE(f.alpha(), 1.0f);
    EXPECT_EQ(f.map().color().b, 0.6f);
}

TEST(ForegroundTrigger, AShowFromFullStaysAndAPauseHoldsARunningFade) {
    ForegroundStage full(1);
    // Called directly, with nobody in the area: nothing remains between alpha 1 and its goal, so
    // every step must leave exactly 1.
    full.rt.object("area").getComponent<ForegroundTrigger>()->ShowTileMap();
    full.rt.frames(25, kTick);
    EXPECT_EQ(full.alpha(), 1.0f);

    ForegroundStage f(1);
    f.put("player", 0);
    f.rt.frames(5, kTick);
    const float held = f.alpha();
    f.rt->setTimeScale(0);
    // These 30 frames would be enough to finish the fade if time were running.
    f.rt.frames(30, kTick);
    EXPECT_EQ(f.alpha(), held) << "a paused frame is no step of the fade";
    f.rt->setTimeScale(1);
    f.rt.frames(20, kTick);
    EXPECT_LT(f.alpha(), 1e-4f);
}

TEST(ForegroundTrigger, LeavingSoonAfterEnteringRunsBothFadesAndTheLastLeavesTheMapShown) {
    ForegroundStage f(1);
    f.put("player", 0);
    f.rt.frames(5, kTick);
    f.put("player", 10);
    f.rt.frames(5, kTick);
    // The exit comes about 0.12 s into the hide, so the hide is still running beside the show and
    // is not cancelled by it.
    EXPECT_EQ(f.rt.object("area").getComponent<ForegroundTrigger>()->runningRoutines(), 2u);
    // Another 0.5 s outlasts both fades; the show began later, so it has the last word.
    f.rt.frames(25, kTick);
    EXPECT_GT(f.alpha(), 0.99f);
}

TEST(ForegroundTrigger, AnAreaWithoutItsTileMapIsRefusedAtLoad) {
    gemhop::test::GameTestRuntime rt;
    try {
        rt.load(R"({"objects": [{"id": "area", "components": [{"type": "ForegroundTrigger"}]}]})");
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("component ForegroundTrigger, field tl"),
                  std::string::npos)
            << e.what();
    }
}
