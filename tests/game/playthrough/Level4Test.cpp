// Level4 as it ships, played with content/scripts/level4.txt: the cave's face fading, the
// spring pad, the gate's cut scene, the rising stones, the lift to the star switch and the
// stones over the start that only come down once the star's flag is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/SettingsStore.h"
#include "engine/tiles/Tilemap.h"
#include "game/camera/CameraController.h"
#include "game/core/LevelRecords.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/LevelRun.h"

using namespace gh;
using gemhop::CameraController;
using gemhop::LevelManager;
using gemhop::PlayerController;

namespace level4play {

constexpr float kL4Dt = 1.0f / 60;

std::string level4Route() {
    return gemhop::test::readBuiltScript("level4.txt");
}

// Level4 after a new game (the switch flag set or not), with a script from its first frame.
struct Level4Run : gemhop::test::LevelRun {
    Level4Run(const std::string& script, bool switchStored)
        : LevelRun(gemhop::test::writeTestScript("level4", script), false) {
        if (switchStored) rt.store().setInt("Level4_switch", 1);
        start("Level4");
    }
    Vec2 velocity() { return player().getComponent<RigidBody>()->velocity(); }
    float caveAlpha() { return rt.object("caveFace").getComponent<Tilemap>()->color().a; }
    bool inCave() {
        const Vec3 p = player().position();
        return p.x > 13.5f && p.x < 19.5f && p.y < 8;
    }
};

}  // namespace level4play

using level4play::Level4Run;

// One run of the shipped script, watched frame by frame.
TEST(Level4Playthrough, TheScriptFinishesTheLevelThroughEveryMechanism) {
    Level4Run run(level4play::level4Route(), false);
    PlayerController& controller = *PlayerController::instance;
    const Vec3 gateClosed = run.rt.object("gate").position();
    const Vec3 stoneLow = run.rt.object("stoneLow").position();

    float lowestAlphaInCave = 1, alphaAfterCave = 0;
    bool leftCave = false, wasInCave = false;
    float bounceSpeed = 0;
    double sceneStart = -1, sceneEnd = -1;
    Vec3 frozenAt, camAtPanEnd;
    float frozenDrift = 0, closestToGate = 1e9f;
    while (run.now() < 40 && !LevelManager::instance->levelWon()) {
        const float vyBefore = run.velocity().y;
        run.step();
        // The cave: faded while the hero is inside, back once it has left.
        if (run.inCave()) {
            wasInCave = true;
            lowestAlphaInCave = std::min(lowestAlphaInCave, run.caveAlpha());
        } else if (wasInCave && !leftCave && run.player().position().x > 21) {
            leftCave = true;
        }
        if (leftCave && run.player().position().x > 24 && alphaAfterCave == 0)
            alphaAfterCave = run.caveAlpha();
        // The spring pad: the first frame the hero rises faster than any jump.
        if (bounceSpeed == 0 && run.velocity().y > 13 && vyBefore <= 13)
            bounceSpeed = run.velocity().y;
        // The cut scene: the hero stands still while the camera pans to the gate and back.
        if (controller.stopInput && sceneStart < 0) sceneStart = run.now();
        // The halt lands once the interpolated body has caught up with its last step.
        if (sceneStart >= 0 && run.now() - sceneStart < 0.1) frozenAt = run.player().position();
        if (sceneStart >= 0 && sceneEnd < 0) {
            if (controller.stopInput) {
                frozenDrift =
                    std::max(frozenDrift, std::fabs(run.player().position().x - frozenAt.x));
                const Vec3 cam = CameraController::instance->object().position();
                closestToGate = std::min(closestToGate, std::hypot(cam.x - 43, cam.y - 8));
            } else {
                sceneEnd = run.now();
                camAtPanEnd = CameraController::instance->object().position();
            }
        }
    }
    ASSERT_TRUE(LevelManager::instance->levelWon())
        << "reached the exit; the hero is at x " << run.player().position().x;

    EXPECT_TRUE(wasInCave);
    EXPECT_LT(lowestAlphaInCave, 0.01f) << "the cave's face fades out behind the hero";
    EXPECT_GT(alphaAfterCave, 0.99f) << "and back in after";

    EXPECT_FLOAT_EQ(bounceSpeed, 20) << "the pad's exact speed";

    ASSERT_GT(sceneStart, 0) << "the cut scene ran";
    EXPECT_NEAR(sceneEnd - sceneStart, 0.3 + 3 + 1.5 + 4, 2 * level4play::kL4Dt);
    EXPECT_LT(frozenDrift, 1e-3f) << "the hero is frozen throughout";
    EXPECT_LT(closestToGate, 0.01f) << "the camera arrives at the gate";
    EXPECT_NEAR(camAtPanEnd.x, frozenAt.x, 0.05) << "and comes back to the hero";
    EXPECT_NEAR(run.rt.object("gate").position().y, gateClosed.y + 3, 1e-3) << "the gate opened";

    EXPECT_EQ(run.rt->log().count("Executing Sequence"), 3u);
    EXPECT_EQ(run.rt->log().count("fail"), 1u) << "the stones over the start stay shut";
    EXPECT_EQ(run.rt.object("stoneLow").position(), stoneLow);
    EXPECT_EQ(run.rt.store().getInt("Level4_switch"), 1) << "the star switch was touched";
    EXPECT_EQ(run.rt.store().getInt("Lifes"), 4) << "no death on the way";
    EXPECT_GE(LevelManager::instance->gemsCollected, 15);
}

// A later visit, with the star's flag stored: the two stones come down as steps to the shelf.
TEST(Level4Playthrough, TheStonesOverTheStartComeDownOnceTheSwitchFlagIsStored) {
    for (const bool stored : {false, true}) {
        Level4Run run("0 joystick 1\n1 joystick 0\n", stored);
        const Vec3 low = run.rt.object("stoneLow").position();
        const Vec3 high = run.rt.object("stoneHigh").position();
        while (run.now() < 4) run.step();
        EXPECT_EQ(run.rt->log().count("fail"), stored ? 0u : 1u);
        const float lowDrop = low.y - run.rt.object("stoneLow").position().y;
        const float highDrop = high.y - run.rt.object("stoneHigh").position().y;
        EXPECT_NEAR(lowDrop, stored ? 7.7 : 0, 1e-3) << stored;
        EXPECT_NEAR(highDrop, stored ? 6.5 : 0, 1e-3) << stored;
    }
}

// With the flag stored, the stones make steps the hero climbs to the shelf and its gems.
TEST(Level4Playthrough, TheLoweredStonesLeadUpToTheShelfOfGems) {
    Level4Run run(
        "0 joystick 1\n1.2 joystick 0\n"
        "3.5 joystick -1\n3.72 jump\n3.95 joystick 0\n"
        "4.8 joystick -1\n4.8 jump\n5.2 joystick 0\n"
        "5.9 joystick -1\n5.9 jump\n6.25 joystick 0\n"
        "6.8 joystick -1\n7.3 joystick 0\n",
        true);
    while (run.now() < 8) run.step();
    const Vec3 at = run.player().position();
    EXPECT_GE(at.y, 10 - 1e-3) << "on the shelf; the hero is at " << at.x << ", " << at.y;
    EXPECT_EQ(LevelManager::instance->gemsCollected, 4)
        << "the shelf's three and the one over the stones";
}
