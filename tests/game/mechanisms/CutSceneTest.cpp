/*
 * Checks the scripted cut scene and its trigger with the player, a floor and the following camera
 * in place. CutSceneStage adds a CallLog object named script to the objects of a test, and events
 * wired in the scene data call it, so what fired, and when, can be read afterwards. A cut scene
 * takes over two shared flags, stopInput on the player and stopFollow on the camera, and clears
 * both at the end. The tests measure that timeline, hold it with a time scale of zero, try the
 * trigger alone, and run the templates together.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/RigidBody.h"
#include "engine/store/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/camera/CameraController.h"
#include "game/mechanisms/cutScene.h"
#include "game/mechanisms/cutSceneTrigger.h"
#include "game/player/PlayerController.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/CallLog.h"

using namespace gh;
using gemhop::CameraController;
using gemhop::cutSceneTrigger;
using gemhop::PlayerController;

namespace {

constexpr float kFrame = 1.0f / 50;

struct CutSceneStage {
    test::TestRuntime rt{gemhop::test::callLogHooks(), GEMHOP_BUILT_CONTENT, 1, {}};
    explicit CutSceneStage(const std::string& objects) {
        rt->log().setEcho(false);
        rt.load(R"({"objects": [{"id": "script", "components": [{"type": "CallLog"}]}, )" +
                objects + "]}");
        rt.frames(1, kFrame);
    }
    gemhop::test::CallLog& script() {
        return *rt.object("script").getComponent<gemhop::test::CallLog>();
    }
    Vec3 at(const char* id) { return rt.object(id).position(); }
    // Gives up after 1000 frames, 20 s of game time, without failing by itself, so the caller has
    // to check how many calls were seen.
    void runUntilCalled(size_t n) {
        for (int i = 0; i < 1000 && script().seen.size() < n; ++i) rt.frames(1, kFrame);
    }
};

// The player on a long floor and the level camera following it.
std::string playerOnAFloorWithItsCamera() {
    // The floor is 1 high and centred at -0.5, so its top lies at y 0, where the player is put.
    return R"({"id": "floor", "layer": "Ground", "position": [0, -0.5], "components": [
                {"type": "BoxCollider", "size": [200, 1]}]},
              {"template": "templates/player/player.json", "position": [2, 0]},
              {"id": "far"}, {"id": "middle"},
              {"template": "templates/camera/levelCamera.json", "position": [2, 4, -10],
               "components": [{"type": "CameraController", "target": "#player",
                 "farBackground": "#far", "middleBackground": "#middle",
                 "minHeight": 4, "maxHeight": 20}]})";
}

// The player on a floor, the level camera following it, a gate far away and a cut scene that
// pans there; `action` is the cut scene's Action list.
std::string cutSceneStage(float timeBeforeActions, float actionTime) {
    // The gate lies at z 3, so a pan that copied z would pull the camera off its -10.
    return playerOnAFloorWithItsCamera() + R"(,
              {"id": "gate", "position": [30, 9, 3]},
              {"id": "show", "components": [{"type": "cutScene", "target": "#gate",
                 "timeBeforeActions": )" +
           std::to_string(timeBeforeActions) + R"(, "actionTime": )" + std::to_string(actionTime) +
           R"(, "Action": [{"target": "#script", "call": "CallLog.Note", "args": ["action"]}]}]})";
}

}  // namespace

TEST(cutScene, FreezesThePlayerPansToTheTargetFiresThereAndHandsBack) {
    struct Case {
        float before, action;
    };
    // Counted from Execute, the action fires after the wait and 3 s of pan, and control returns
    // actionTime plus 4 s later. The first case fires at 3 s and ends at 7.5 s; the second fires
    // at 4.5 s and ends at 10.5 s, give or take the frames allowed below.
    for (const Case c : {Case{0, 0.5f}, Case{1.5f, 2}}) {
        CutSceneStage s(cutSceneStage(c.before, c.action));
        const double start = s.rt.scene().clock().time;
        const Vec3 camStart = s.at("camera");
        auto& player = *PlayerController::instance;
        auto& camera = *CameraController::instance;
        // Gives the player a speed to lose: Execute has to stop it within the call, as no frame
        // runs before the check.
        s.rt.object("player").getComponent<RigidBody>()->setVelocity({5, 0});
        s.rt.object("show").getComponent<gemhop::cutScene>()->Execute();
        EXPECT_TRUE(player.stopInput);
        EXPECT_TRUE(camera.stopFollow);
        EXPECT_EQ(s.rt.object("player").getComponent<RigidBody>()->velocity(), (Vec2{0, 0}));
        if (c.before > 0) {
            // One frame short of the wait: 1.5 s are 75 frames, so 74 run.
            s.rt.frames(static_cast<int>(c.before / kFrame) - 1, kFrame);
            EXPECT_EQ(s.at("camera"), camStart) << "the pan waits timeBeforeActions";
        }
        s.runUntilCalled(1);
        ASSERT_EQ(s.script().seen.size(), 1u);
        const double fired = s.script().times[0] - start;
        EXPECT_GE(fired, c.before + 3 - 1e-6);
        EXPECT_LT(fired, c.before + 3 + kFrame + 1e-6) << "the first frame after the pan";
        EXPECT_NEAR(s.at("camera").x, 30, 1e-3);
        EXPECT_NEAR(s.at("camera").y, 9, 1e-3);
        EXPECT_FLOAT_EQ(s.at("camera").z, -10);
        EXPECT_TRUE(player.stopInput);
        // The player is moved while the camera stays: the way back goes to where it is now.
        s.rt.object("player").setPosition({12, 0, 0});
        // Two frames short of the hand-back: with an actionTime of 0.5 these are 223 of 225
        // frames.
        s.rt.frames(static_cast<int>((c.action + 4) / kFrame) - 2, kFrame);
        EXPECT_TRUE(player.stopInput) << "still in the return pan";
        EXPECT_TRUE(camera.stopFollow);
        // Each of the two waits ends on the first frame past it.
        for (int i = 0; i < 4 && player.stopInput; ++i) s.rt.frames(1, kFrame);
        const double handedBack = s.rt.scene().clock().time - start;
        EXPECT_GE(handedBack, fired + c.action + 4 - 1e-6);
        // Each of the two waits can overrun by up to a frame, hence two frames of slack here
        // against one for the firing.
        EXPECT_LT(handedBack, fired + c.action + 4 + 2 * kFrame + 1e-4);
        EXPECT_FALSE(player.stopInput);
        EXPECT_FALSE(camera.stopFollow);
        // The camera ends at the player's new x of 12 and not at its own starting x of 2.
        EXPECT_NEAR(s.at("camera").x, 12, 1e-3);
        EXPECT_NEAR(s.at("camera").y, 4, 1e-3) << "back within the height band";
        EXPECT_EQ(s.rt->log().count("fail"), 0u);
    }
}

TEST(cutScene, APausedGameHoldsTheCutScene) {
    CutSceneStage s(cutSceneStage(0, 0));
    s.rt.object("show").getComponent<gemhop::cutScene>()->Execute();
    // One second into the three-second pan. The 500 paused frames would be 10 s at full speed, so
    // a cut scene running on unscaled time would fire its action during them.
    s.rt.frames(50, kFrame);
    s.rt->setTimeScale(0);
    s.rt.frames(500, kFrame);
    EXPECT_TRUE(s.script().seen.empty());
    EXPECT_TRUE(PlayerController::instance->stopInput);
    s.rt->setTimeScale(1);
    s.runUntilCalled(1);
    EXPECT_EQ(s.script().seen.size(), 1u);
}

TEST(cutSceneTrigger, FiresOnceForThePlayerAndReportsEveryFailedTestWhoeverEnters) {
    // One stored-flag condition on "Gate"; `armed` false means the trigger starts spent.
    auto stage = [](bool armed) {
        // The two bodies have no gravity and wait 10 units to either side, clear of the 4 by 4
        // area at the origin.
        return R"({"id": "flag", "components": [{"type": "ConditionStoredFlag", "keyName": "Gate"}]},
                  {"id": "area", "layer": "Trigger", "components": [
                    {"type": "BoxCollider", "isTrigger": true, "size": [4, 4]},
                    {"type": "cutSceneTrigger", "conditions": ["#flag"], "haveTriggered": )" +
               std::string(armed ? "false" : "true") + R"(,
                     "OnEnter": [{"target": "#script", "call": "CallLog.Note", "args": ["enter"]}],
                     "OnFailCondition": [{"target": "#script", "call": "CallLog.Note", "args": ["fail"]}]}]},
                  {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0],
                   "components": [{"type": "RigidBody", "gravityScale": 0},
                                  {"type": "BoxCollider", "size": [1, 1]}]},
                  {"id": "enemy", "tag": "Enemy", "layer": "Enemy", "position": [-10, 0],
                   "components": [{"type": "RigidBody", "gravityScale": 0},
                                  {"type": "BoxCollider", "size": [1, 1]}]})";
    };
    using Calls = std::vector<std::string>;
    struct Step {
        const char* who;
        int flag;
    };
    struct Case {
        bool armed;
        std::vector<Step> visits;
        Calls calls;
    };
    // The conditions are tested on each entry until the trigger is spent, and a failure is
    // reported for the enemy too. Success needs the player: in the second row the enemy enters
    // with the flag set and nothing happens, then the player fires it once. The enemy's last
    // visit, with flag 0, reports nothing because the trigger is spent by then. A failure does not
    // spend it, as the third row shows.
    const Case cases[] = {
        {true, {{"player", 0}, {"enemy", 0}, {"player", 0}}, {"fail", "fail", "fail"}},
        {true, {{"enemy", 1}, {"player", 1}, {"player", 1}, {"enemy", 0}}, {"enter"}},
        {true, {{"player", 0}, {"player", 1}}, {"fail", "enter"}},
        {false, {{"player", 0}, {"player", 1}}, {}},
    };
    for (const Case& c : cases) {
        CutSceneStage s(stage(c.armed));
        for (const Step& step : c.visits) {
            s.rt.store().setInt("Gate", step.flag);
            const Vec3 home = s.at(step.who);
            // One frame inside and one back at home make each visit a new entry; a body left in
            // the area would not enter again.
            s.rt.object(step.who).setPosition({0, 0, 0});
            s.rt.frames(1, kFrame);
            s.rt.object(step.who).setPosition(home);
            s.rt.frames(1, kFrame);
        }
        EXPECT_EQ(s.script().seen, c.calls) << "armed " << c.armed;
        // Spent when the last call was "enter", or from the start when not armed. A row that saw
        // just failures must still be armed.
        EXPECT_EQ(s.rt.object("area").getComponent<cutSceneTrigger>()->haveTriggered,
                  (!c.calls.empty() && c.calls.back() == "enter") || !c.armed);
    }
}

TEST(cutScene, TheTemplatesOpenAGateOnceWhenThePlayerWalksIn) {
    // The data here adds the links between the templates and their places; the cut scene's target
    // comes from its template. The camera arriving at (25, 6) shows that this target is the focus
    // child.
    CutSceneStage s(playerOnAFloorWithItsCamera() + R"(,
               {"template": "templates/mechanisms/gate.json", "id": "gate", "position": [25, 0]},
               {"template": "templates/mechanisms/cutScene.json", "id": "show",
                "components": [{"type": "cutScene",
                  "Action": [{"target": "#gate", "call": "MoveObject.Execute"}]}],
                "children": [{"id": "focus", "position": [25, 6]}]},
               {"template": "templates/mechanisms/cutSceneTrigger.json", "id": "entry",
                "position": [8, 0], "components": [{"type": "cutSceneTrigger",
                  "OnEnter": [{"target": "#show", "call": "cutScene.Execute"},
                              {"target": "#script", "call": "CallLog.Note", "args": ["go"]}]}]})");
    auto& player = *PlayerController::instance;
    s.rt.object("player").setPosition({8, 0, 0});
    s.rt.frames(5, kFrame);
    EXPECT_TRUE(player.stopInput);
    s.rt.frames(static_cast<int>(3.5f / kFrame), kFrame);  // the pan has arrived
    EXPECT_NEAR(s.at("camera").x, 25, 1e-3);
    EXPECT_NEAR(s.at("camera").y, 6, 1e-3);
    s.rt.frames(static_cast<int>(2.2f / kFrame), kFrame);  // the gate has slid up
    EXPECT_NEAR(s.at("gate").y, 3, 1e-3);
    s.rt.frames(static_cast<int>(4.5f / kFrame), kFrame);
    EXPECT_FALSE(player.stopInput);
    EXPECT_NEAR(s.at("camera").x, 8, 1e-2) << "the camera is back on the player";
    // Walking out and in again does nothing: the trigger is spent.
    s.rt.object("player").setPosition({2, 0, 0});
    // The frames outside make the return a new entry.
    s.rt.frames(2, kFrame);
    s.rt.object("player").setPosition({8, 0, 0});
    s.rt.frames(5, kFrame);
    EXPECT_FALSE(player.stopInput);
    EXPECT_NEAR(s.at("gate").y, 3, 1e-3);
    // A second firing would show as another "go" and as frozen input; the gate's height alone
    // could not tell after 5 frames, because the pan comes first.
    EXPECT_EQ(s.script().seen, std::vector<std::string>{"go"});
}
