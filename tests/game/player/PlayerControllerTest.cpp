/*
 * Drives a real PlayerController through a small level held in a string and checks running, ground
 * and air jumps, knock-back, frozen controls, idle events and riding a platform. PlayerRig loads
 * the level and lets the player settle; a test then scripts the joystick or calls the controller,
 * steps frames of 1/60 s and reads the body's velocity or the pending-jump flag. Joystick and jump
 * input take effect in the next frame, while KnockBack, StopInput and Bounce change the velocity
 * at once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "engine/app/Program.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/DataManager.h"
#include "game/mechanisms/Destroy.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::DataManager;
using gemhop::PlayerController;

namespace {

constexpr float kDt = 1.0f / 60;

// A floor whose top is at y = 0.5 from x = -10 to 10, the player standing on it.
const char* kScene = R"({"objects": [
  {"id": "floor", "layer": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1]}]},
  {"id": "player", "tag": "Player", "layer": "Player", "position": [0, 0.5], "components": [
     {"type": "RigidBody", "bodyType": "dynamic", "gravityScale": 3, "fixedRotation": true},
     {"type": "BoxCollider", "size": [0.8, 1], "offset": [0, 0.5], "friction": 0},
     {"type": "SpriteRenderer"},
     {"type": "PlayerController", "_groundLayerMask": ["Ground"], "stompBox": "#player/stomp",
      "_groundReferencePoint": "#player/feet", "_knockBackTime": 0.5, "_knockBackVelocity": 5,
      "_bounceVelocity": 8, "idleTime": 2}],
   "children": [{"id": "stomp"}, {"id": "feet"}]},
  {"id": "stick", "components": [{"type": "FixedJoystick"}]}]})";

// The level above with its player, and handles on what the tests drive.
struct PlayerRig {
    gemhop::test::GameTestRuntime rt;
    // Both pointers lead into the loaded scene, so they hold only until the next load, which
    // fetches them again.
    PlayerController* pc = nullptr;
    RigidBody* rb = nullptr;

    // The stored setting is written before the scene loads, because the controller's
    // enableDoubleJump follows it. ASSERT_TRUE can only stand in a void function, so the results
    // are left in pc and rb instead of being returned.
    void load(bool storedDoubleJump = false) {
        DataManager::SetEnableDoubleJump(storedDoubleJump);
        rt.load(kScene);
        pc = PlayerController::instance;
        rb = rt.object("player").getComponent<RigidBody>();
        rt.frames(5, kDt);  // settle on the floor
        ASSERT_TRUE(pc->isGrounded());
    }
    void joystick(float h) { rt->service<Input>()->setScriptedJoystick(h); }
    // Puts the player in the air, well above the floor.
    void lift(float y = 6) {
        // The default of 6 puts the feet 5.5 above the floor's top at 0.5. Zeroing the velocity
        // makes the fall start from rest, so the same number of frames gives the same fall.
        rt.object("player").setPosition({0, y, 0});
        rb->setVelocity({0, 0});
    }
    float vx() { return rb->velocity().x; }
    float vy() { return rb->velocity().y; }
};

struct PlayerTest : ::testing::Test, PlayerRig {};

}  // namespace

TEST_F(PlayerTest, StateIsDumpedButNeverAuthored) {
    std::string scene = kScene;
    const std::string at = R"("idleTime": 2)";
    // Keeps the matched text and appends one field, so this scene differs from the working one
    // only by hangTimer.
    scene.replace(scene.find(at), at.size(), at + R"(, "hangTimer": 99)");
    try {
        rt.load(scene);
        ADD_FAILURE() << "a player with authored state loaded";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(),
                     "Test.json: object 'player', component PlayerController, field hangTimer: "
                     "run-time state, not authored data");
    }

    load();
    // No frame runs between the press and the dump, so the request is still pending and jumpButton
    // must read true.
    pc->JumpInput();
    const Json dump = stateDump(*rt);
    const Json* fields = nullptr;
    for (const Json& o : dump["objects"])
        if (o["path"] == "player")
            for (const Json& c : o["components"])
                if (c["type"] == "PlayerController") fields = &c["fields"];
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["jumpButton"], true);
    EXPECT_TRUE(fields->contains("hangTimer"));
    EXPECT_TRUE(fields->contains("_isGrounded"));
}

TEST_F(PlayerTest, RunInputSnapsOutsideTheBandAndFacesTheWayOfTravel) {
    load();
    auto* sprite = rt.object("player").getComponent<SpriteRenderer>();
    struct Case {
        float h, expectedVx;
        bool flipped;
    };
    // The rows share one player, so their order matters: the zero row shows that the facing is
    // kept only because the row before it turned the sprite left. Inside the band speed is
    // proportional, 0.48 * 7 = 3.36; at 0.49 it is already the full 7.
    const Case cases[] = {{0.48f, 0.48f * 7, false},
                          {0.49f, 7, false},
                          {-0.3f, -0.3f * 7, true},
                          {0, 0, true} /* zero keeps the facing */,
                          {-1, -7, true},
                          {0.2f, 0.2f * 7, false}};
    for (const Case& c : cases) {
        joystick(c.h);
        rt.frames(1, kDt);
        EXPECT_NEAR(vx(), c.expectedVx, 1e-4) << "h = " << c.h;
        EXPECT_EQ(sprite->flipX, c.flipped) << "h = " << c.h;
    }
}

// The joystick lives on another object: once that is gone the player stops, and nothing
// reads the freed control.
TEST_F(PlayerTest, AJoystickDestroyedMidLevelStopsTheRun) {
    load();
    joystick(1);
    rt.frames(2, kDt);
    EXPECT_NEAR(vx(), 7, 1e-4);
    rt.scene().destroy(rt.object("stick"));
    rt.frames(2, kDt);
    EXPECT_EQ(vx(), 0);
}

TEST(PlayerGrace, AGroundJumpStaysPossibleBrieflyAfterLeavingTheGround) {
    // Pressed 0.1 s after leaving: a full ground jump; 0.2 s after: the air-jump rules.
    for (const auto& [framesAfter, groundJump] : {std::pair{6, true}, std::pair{12, false}}) {
        // A new level per case keeps the first jump out of the second case. At 1/60 s, 6 frames
        // are 0.1 s and 12 are 0.2 s, so the grace period must end between them.
        PlayerRig p;
        p.load();
        p.lift();
        p.rt.frames(framesAfter, kDt);
        p.pc->JumpInput();
        p.rt.frames(1, kDt);
        if (groundJump) {
            EXPECT_NEAR(p.vy(), 12, 1e-4) << "jump " << framesAfter << " frames after leaving";
            EXPECT_TRUE(p.pc->canDoubleJump());
            EXPECT_FALSE(p.pc->jumpButton);
        } else {
            // Double jump is off in this rig, which is why the late press stays pending. With it
            // on, NoAirJumpBeforeAnyGroundJump expects such a press to be dropped.
            EXPECT_LT(p.vy(), 0) << "no double jump: the request waits for landing";
            EXPECT_TRUE(p.pc->jumpButton);
        }
    }
}

TEST_F(PlayerTest, AJumpPressedInTheAirIsPerformedOnLanding) {
    load();
    lift(4);
    rt.frames(15, kDt);  // past the grace period
    pc->JumpInput();
    int frames = 0;
    // The flag clears in the frame that performs the jump, so the speed read after the loop is
    // still the full 12. The limit of 120 frames, 2 s, turns a jump that never comes into a
    // failure instead of an endless loop.
    while (pc->jumpButton && frames < 120) {
        rt.frames(1, kDt);
        ++frames;
    }
    EXPECT_LT(frames, 120);
    EXPECT_NEAR(vy(), 12, 1e-4);
    EXPECT_NEAR(rt.object("player").position().y, 0.5f, 0.2f) << "jumped where it landed";
}

TEST_F(PlayerTest, DoubleJumpComesAfterAGroundJumpAndAThirdPressIsDiscarded) {
    load(/*storedDoubleJump=*/true);
    EXPECT_TRUE(pc->enableDoubleJump);
    pc->JumpInput();
    rt.frames(1, kDt);
    EXPECT_NEAR(vy(), 12, 1e-4);
    // Gravity slows the player during these 20 frames, so reading 12 again proves a new jump and
    // not the rest of the first.
    rt.frames(20, kDt);
    pc->JumpInput();
    rt.frames(1, kDt);
    EXPECT_NEAR(vy(), 12, 1e-4) << "air jump";
    EXPECT_FALSE(pc->canDoubleJump());
    rt.frames(20, kDt);
    pc->JumpInput();
    rt.frames(1, kDt);
    // A granted third jump would have set the speed to 12 again.
    EXPECT_LT(vy(), 12);
    EXPECT_FALSE(pc->jumpButton) << "a third press does not wait for landing";
}

TEST_F(PlayerTest, NoAirJumpBeforeAnyGroundJump) {
    load(/*storedDoubleJump=*/true);
    // Lifting puts the player in the air without a jump, and the 15 frames, 0.25 s, outlast the
    // grace period, so neither a ground jump nor an air jump is open to it.
    lift();
    rt.frames(15, kDt);
    pc->JumpInput();
    rt.frames(1, kDt);
    EXPECT_LT(vy(), 0);
    EXPECT_FALSE(pc->jumpButton);
}

TEST_F(PlayerTest, KnockBackThrowsAwayFromTheFacingAndHoldsJumpsPending) {
    load();
    auto* sprite = rt.object("player").getComponent<SpriteRenderer>();
    // KnockBack writes the velocity directly, so it is read without a frame in between. The
    // left-facing case runs last and leaves the player moving right at 5 for the checks that
    // follow.
    for (bool facingLeft : {false, true}) {
        sprite->flipX = facingLeft;
        pc->KnockBack();
        EXPECT_NEAR(vx(), facingLeft ? 5 : -5, 1e-4);
        EXPECT_NEAR(vy(), 5, 1e-4);
    }
    joystick(1);
    pc->JumpInput();
    // 10 frames are 0.17 s, inside the _knockBackTime of 0.5 s; the 40 that follow make it 0.83 s,
    // when control has returned.
    rt.frames(10, kDt);
    EXPECT_TRUE(pc->jumpButton) << "no jump while knocked back";
    EXPECT_GT(vx(), 0) << "input ignored: the knock-back velocity runs on under physics";
    rt.frames(40, kDt);
    EXPECT_FALSE(pc->jumpButton) << "decided once control is back";
}

TEST_F(PlayerTest, FrozenControlsKeepJumpsPendingAndBouncesSetVerticalSpeed) {
    load();
    joystick(1);
    rt.frames(3, kDt);
    pc->StopInput();
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
    // A press made while frozen is kept: after EnableInput a single frame turns it into a ground
    // jump at 12.
    pc->JumpInput();
    rt.frames(5, kDt);
    EXPECT_TRUE(pc->jumpButton);
    EXPECT_NEAR(vx(), 0, 1e-4);
    pc->EnableInput();
    rt.frames(1, kDt);
    EXPECT_NEAR(vy(), 12, 1e-4);
    // Without an argument the scene's _bounceVelocity of 8 is used. Bounces overwrite the vertical
    // speed instead of adding to it, so 12 becomes 8 and then 20.
    pc->Bounce();
    EXPECT_NEAR(vy(), 8, 1e-4);
    EXPECT_NEAR(vx(), 7, 1e-4) << "bounces keep the horizontal speed";
    pc->Bounce(20);
    EXPECT_NEAR(vy(), 20, 1e-4);
}

TEST_F(PlayerTest, IdleNotificationFiresEveryIdleTimeWithoutInput) {
    load();
    int idles = 0;
    pc->OnIdle.add([&] { ++idles; });
    // Idle events are due about 120 and 240 frames after the load. 5 + 125 = 130 has passed the
    // first and 130 + 120 = 250 the second, with some frames to spare for rounding in the timer.
    rt.frames(125, kDt);  // 2 s of idle time after the 5 settling frames counted too
    EXPECT_EQ(idles, 1);
    rt.frames(120, kDt);
    EXPECT_EQ(idles, 2);
    joystick(0.3f);
    // 600 frames are 10 s, long enough for five more events if input did not reset the timer.
    rt.frames(600, kDt);
    EXPECT_EQ(idles, 2) << "input keeps resetting the timer";
}

// The player rides a Platform-tagged body as its child; when the platform (or what carries
// it) is destroyed under it, the player stays where it was and falls to the floor.
TEST(PlayerRiding, ThePlayerOutlivesAPlatformDestroyedUnderIt) {
    for (const char* destroyed : {"lift/platform", "lift"}) {
        SCOPED_TRACE(destroyed);
        std::string scene = kScene;
        const std::string floor = R"({"id": "floor")";
        // A length of 0 makes this an insertion: the lift goes in front of the floor, which stays
        // as it was. The platform's top lies at 3 + 0.5 = 3.5.
        scene.replace(scene.find(floor), 0, R"(
          {"id": "lift", "children": [{"id": "platform", "tag": "Platform", "layer": "Ground",
            "position": [3, 3], "components": [{"type": "RigidBody", "bodyType": "kinematic"},
            {"type": "BoxCollider", "size": [4, 1]}, {"type": "Destroy"}]}]},)");
        const std::string start = R"("position": [0, 0.5])";
        // At y 4 the player starts 0.5 above the platform, so it lands there by itself and becomes
        // its child.
        scene.replace(scene.find(start), start.size(), R"("position": [3, 4])");
        gemhop::test::GameTestRuntime rt;
        DataManager::SetEnableDoubleJump(false);
        rt.load(scene);
        // Held through a Ref, which can still be tested after the platform is gone; a plain
        // pointer would dangle if the player were destroyed too.
        Ref<SceneObject> player(&rt.object("player"));
        rt.frames(20, kDt);
        ASSERT_EQ(player->parent(), &rt.object("lift/platform"));
        rt.object("lift").setPosition({2, 0, 0});  // carries the rider along
        rt.frames(1, kDt);
        // Taken a frame after the lift moved by 2, so x is 3 + 2 = 5, still above the floor, which
        // ends at 10.
        const Vec3 before = player->position();
        EXPECT_NEAR(before.x, 5, 1e-3);

        rt.object(destroyed).getComponentInChildren<gemhop::Destroy>()->Execute();
        rt.frames(1, kDt);
        ASSERT_TRUE(player) << "destroyed with its platform";
        EXPECT_EQ(player->parent(), nullptr);
        EXPECT_EQ(player->idPath(), "player");
        EXPECT_NEAR(player->position().x, before.x, 1e-3);
        // The looser tolerance leaves room for one frame of falling.
        EXPECT_NEAR(player->position().y, before.y, 0.1);
        EXPECT_EQ(PlayerController::instance, player->getComponent<PlayerController>());
        rt.frames(60, kDt);
        EXPECT_TRUE(PlayerController::instance->isGrounded());
        EXPECT_NEAR(player->position().y, 0.5, 0.05) << "landed on the floor";
    }
}
