/*
 * Exercises the moving parts of a level: single moves, a sequence, switch platforms, a spinner and
 * bounce pads. MoverFixture loads a few objects from JSON and runs one frame; a test then starts
 * the motion by a call, a trigger or a falling body, and steps time at 50 frames a second. A move
 * is a delay followed by the travel, so the frame counts are set around those two times. One test
 * instead loads data that the components must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/RigidBody.h"
#include "game/GameTypes.h"
#include "game/mechanisms/MoveObject.h"
#include "game/mechanisms/MoveObjectSequence.h"
#include "game/mechanisms/PlaftormSwitch.h"
#include "game/player/PlayerController.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::MoveObject;
using gemhop::MoveObjectSequence;
using gemhop::PlaftormSwitch;

namespace {

constexpr float kStep = 1.0f / 50;  // one physics step a frame

// Scene events can reach this counter as PadTally.Jumped, the name moverHooks registers for it.
struct PadTally : Component {
    int jumps = 0;
    void Jumped() { ++jumps; }
};

gh::GameHooks moverHooks() {
    // Works on a copy of the game's hooks and replaces the registration step, so the new step has
    // to call registerAll itself; without that the scenes could not name MoveObject, BouncePad and
    // the rest.
    gh::GameHooks hooks = gemhop::gameHooks();
    hooks.registerTypes = [](Registry& r) {
        gemhop::registerAll(r);
        r.component<PadTally>("PadTally").op("Jumped", &PadTally::Jumped);
    };
    return hooks;
}

struct MoverFixture {
    test::TestRuntime rt{moverHooks(), GEMHOP_BUILT_CONTENT, 1, {}};
    explicit MoverFixture(const std::string& objects) {
        rt->log().setEcho(false);
        rt.load(R"({"objects": [)" + objects + "]}");
        rt.frames(1, kStep);
    }
    Vec3 at(const char* id) { return rt.object(id).position(); }
    // The pointer is used unchecked, so id must name an object that has a T.
    template <class T>
    T& get(const char* id) {
        return *rt.object(id).getComponent<T>();
    }
};

}  // namespace

TEST(MoveObject, EachExecuteMovesByTheAmountFromWhereTheObjectThenStands) {
    MoverFixture l(R"({"id": "box", "position": [1, 2, 5], "components": [{"type": "MoveObject",
               "movedirection": 2, "amount": 3, "time": 0.5, "delayTime": 0.2, "easeType": 21}]})");
    auto& move = l.get<MoveObject>("box");
    // A move takes 0.2 s of delay and 0.5 s of travel, 35 frames in all. Left by 3 takes x from 1
    // to -2, and the second call goes on from there to -5; measured from the authored position it
    // would end at -2 again.
    move.Execute();
    l.rt.frames(10, kStep);  // inside the delay
    EXPECT_FLOAT_EQ(l.at("box").x, 1);
    l.rt.frames(40, kStep);
    EXPECT_NEAR(l.at("box").x, -2, 1e-4);
    move.Execute();
    l.rt.frames(40, kStep);
    EXPECT_NEAR(l.at("box").x, -5, 1e-4);
    EXPECT_FLOAT_EQ(l.at("box").y, 2);
    EXPECT_FLOAT_EQ(l.at("box").z, 5);
}

TEST(MoveObject, DirectionsGiveTheirOffsetAndAnUnknownOneKeepsTheLast) {
    struct Case {
        int direction;
        float amount, x, y;
    };
    // Direction 0 is up, 1 down, 2 left and 3 right. A negative amount reverses it: down by -2
    // ends at y 2.
    const Case cases[] = {{0, 2, 0, 2}, {1, 2, 0, -2}, {2, 2, -2, 0}, {3, 2, 2, 0}, {1, -2, 0, 2}};
    for (const Case& c : cases) {
        MoverFixture l(R"({"id": "box", "components": [{"type": "MoveObject", "movedirection": )" +
                       std::to_string(c.direction) + R"(, "amount": )" + std::to_string(c.amount) +
                       R"(, "time": 0.1}]})");
        auto& move = l.get<MoveObject>("box");
        move.Execute();
        l.rt.frames(10, kStep);
        EXPECT_NEAR(l.at("box").x, c.x, 1e-4) << "direction " << c.direction;
        EXPECT_NEAR(l.at("box").y, c.y, 1e-4) << "direction " << c.direction;
        // A stored value outside the four directions moves by the last offset again.
        move.movedirection = static_cast<gemhop::MoveDirection>(7);
        move.Execute();
        l.rt.frames(10, kStep);
        // The second move starts where the first ended, so the offsets add up: left by 2 twice
        // ends at -4.
        EXPECT_NEAR(l.at("box").x, 2 * c.x, 1e-4) << "direction " << c.direction;
        EXPECT_NEAR(l.at("box").y, 2 * c.y, 1e-4) << "direction " << c.direction;
    }
}

TEST(Mechanisms, DataTheyCannotWorkWithIsRefusedAtLoad) {
    // An empty string means that the load went through. 32 is the highest easeType accepted; 33
    // and -1 are refused below.
    EXPECT_EQ(gemhop::test::objectsLoadError(
                  R"({"id": "a", "components": [{"type": "MoveObject", "easeType": 32}]})"),
              "");
    struct Case {
        const char* type;
        const char* fields;
    };
    const Case refused[] = {
        {"MoveObject", R"("easeType": -1)"},
        {"MoveObject", R"("easeType": 33)"},
        {"PlaftormSwitch", R"("easeType": 33)"},
        {"MoveObjectSequence", R"("moveObjects": [null])"},
        {"BouncePad", R"("bounceSpeed": 20)"},  // no Animator beside it
        {"cutScene", R"("actionTime": 1)"},     // no target
        {"cutSceneTrigger", R"("conditions": [null])"},
    };
    for (const Case& c : refused) {
        const std::string error =
            gemhop::test::objectsLoadError(std::string(R"({"id": "a", "components": [{"type": ")") +
                                           c.type + R"(", )" + c.fields + "}]}");
        // Looking for the component's name rules out a load that failed for another cause, such as
        // malformed JSON, and an empty message fails the check too.
        EXPECT_NE(error.find(std::string("component ") + c.type), std::string::npos)
            << c.type << " " << c.fields << ": " << error;
    }
}

TEST(MoveObjectSequence, StartsEveryMoveInOneFrameAndLogsEachAndTheirDelaysStagger) {
    MoverFixture l(R"({"id": "a", "components": [{"type": "MoveObject", "movedirection": 0,
                 "amount": 1, "time": 0.2}]},
               {"id": "b", "components": [{"type": "MoveObject", "movedirection": 3,
                 "amount": 2, "time": 0.2, "delayTime": 0.5}]},
               {"id": "c", "components": [{"type": "MoveObject", "movedirection": 1,
                 "amount": 3, "time": 0.2, "delayTime": 1}]},
               {"id": "seq", "components": [{"type": "MoveObjectSequence",
                 "moveObjects": ["#a", "#b", "#c"]}]},
               {"id": "area", "layer": "Trigger", "components": [
                 {"type": "BoxCollider", "isTrigger": true, "size": [2, 2]},
                 {"type": "Trigger", "OnEnter": [{"target": "#seq", "call": "MoveObjectSequence.Execute"}]}]},
               {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0],
                "components": [{"type": "RigidBody", "gravityScale": 0},
                               {"type": "BoxCollider", "size": [1, 1]}]})");
    l.rt.object("player").setPosition({0, 0, 0});
    l.rt.frames(1, kStep);
    // Three log lines after a single frame show that the sequence does not wait for one move
    // before it starts the next.
    EXPECT_EQ(l.rt->log().count("Executing Sequence"), 3u);
    l.rt.frames(20, kStep);  // 0.4 s: a is there, b and c still wait
    EXPECT_NEAR(l.at("a").y, 1, 1e-4);
    EXPECT_FLOAT_EQ(l.at("b").x, 0);
    // The moves end at 0.2 s, 0.5 + 0.2 = 0.7 s and 1 + 0.2 = 1.2 s. The checks fall at about 0.4,
    // 0.8 and 1.2 s, so each finds one more move finished, and the first two find the next one
    // still waiting.
    l.rt.frames(20, kStep);
    EXPECT_NEAR(l.at("b").x, 2, 1e-4);
    EXPECT_FLOAT_EQ(l.at("c").y, 0);
    l.rt.frames(20, kStep);
    EXPECT_NEAR(l.at("c").y, -3, 1e-4);
}

TEST(PlaftormSwitch, EachMoveGoesItsOwnDistanceAndANegativeAmountGoesTheOtherWay) {
    struct Case {
        void (PlaftormSwitch::*move)();
        float x, y;
    };
    const Case cases[] = {{&PlaftormSwitch::MoveUp, 0, 1},
                          {&PlaftormSwitch::MoveDown, 0, -2},
                          {&PlaftormSwitch::MoveLeft, 3, 0},  // amountLeft is -3
                          {&PlaftormSwitch::MoveRight, 4, 0}};
    // Each row gets a new lift, since a move starts from wherever the lift stands.
    for (const Case& c : cases) {
        MoverFixture l(
            R"({"id": "lift", "position": [0, 0], "components": [{"type": "PlaftormSwitch",
                   "amountUp": 1, "amountDown": 2, "amountLeft": -3, "amountRight": 4,
                   "time": 0.3, "delayTime": 0.1, "easeType": 2}]})");
        (l.get<PlaftormSwitch>("lift").*c.move)();
        // Three frames are 0.06 s of the 0.1 s delay. The 20 that follow bring the time to 0.46 s,
        // past the 0.4 s of delay and travel together.
        l.rt.frames(3, kStep);
        EXPECT_EQ(l.at("lift"), (Vec3{0, 0, 0})) << "still in the delay";
        l.rt.frames(20, kStep);
        EXPECT_NEAR(l.at("lift").x, c.x, 1e-4);
        EXPECT_NEAR(l.at("lift").y, c.y, 1e-4);
    }
}

TEST(Rotate, SpinsAboutItsVerticalAxisOnGameTimeAndStaysWithinOneTurn) {
    MoverFixture l(R"({"id": "star", "rotation": [0, 0, 15], "components": [{"type": "Rotate",
               "rotationSpeed": 3}]})");
    const float before = l.rt.object("star").localRotation().y;  // one frame has run
    l.rt.frames(50, kStep);
    // A rotationSpeed of 3 turns 30 degrees in one second, that is 10 degrees a second for each
    // unit.
    EXPECT_NEAR(l.rt.object("star").localRotation().y - before, 30, 1e-3);
    EXPECT_FLOAT_EQ(l.rt.object("star").localRotation().z, 15);
    l.rt.frames(50 * 12, kStep);  // 360 degrees more
    // An angle left to grow would now differ by 390; kept within one turn, it differs by 30 again.
    EXPECT_NEAR(l.rt.object("star").localRotation().y - before, 30, 1e-2);
}

TEST(BouncePad, ThrowsThePlayerAtExactlyItsSpeedKeepingTheHorizontalOne) {
    struct Case {
        // The text starts with a comma because it is pasted after OnJump inside the BouncePad
        // block; an empty one leaves the template's speed of 20 in force.
        const char* speed;  // a bounceSpeed over the template's, or none
        float expected, fallSpeed;
    };
    // The different fall speeds must leave no trace in the result: the pad sets the vertical speed
    // and does not add to it.
    const Case cases[] = {{"", 20, -15}, {R"(, "bounceSpeed": 7.5)", 7.5f, -3}};
    for (const Case& c : cases) {
        MoverFixture l(R"({"id": "tally", "components": [{"type": "PadTally"}]},
                   {"template": "templates/mechanisms/bouncePad.json", "id": "pad",
                    "components": [{"type": "BouncePad",
                      "OnJump": [{"target": "#tally", "call": "PadTally.Jumped"}])" +
                       std::string(c.speed) + R"(}]},
                   {"template": "templates/player/player.json", "position": [0, 5]})");
        auto& player = *gemhop::PlayerController::instance;
        player.stopInput = true;  // nothing but the pad sets its speed
        auto& body = *l.rt.object("player").getComponent<RigidBody>();
        l.rt.object("player").setPosition({0, 1.5f, 0});
        body.setVelocity({3, c.fallSpeed});
        // Stepping one frame at a time stops the loop in the frame of the bounce, before gravity
        // has worked on the new speed, which is what lets the checks below compare exactly. The
        // limit is 50 frames, or one second.
        for (int i = 0; i < 50 && l.get<PadTally>("tally").jumps == 0; ++i) l.rt.frames(1, kStep);
        ASSERT_EQ(l.get<PadTally>("tally").jumps, 1);
        EXPECT_EQ(body.velocity().y, c.expected);
        EXPECT_EQ(body.velocity().x, 3);
        EXPECT_TRUE(l.get<Animator>("pad").isInState("bounce"));
        if (c.expected == 20) {
            // The template's pad reaches far higher than a jump from the ground (12 / s).
            const float from = l.at("player").y;
            float top = from;
            // The cap of 200 frames, 4 s, ends the loop even if the speed stayed positive.
            for (int i = 0; i < 200 && body.velocity().y > 0; ++i) {
                l.rt.frames(1, kStep);
                top = std::max(top, l.at("player").y);
            }
            EXPECT_GT(top - from, 6);
        }
    }
}

TEST(BouncePad, OnlyThePlayerBounces) {
    MoverFixture l(R"({"id": "tally", "components": [{"type": "PadTally"}]},
               {"id": "pad", "layer": "Trigger", "components": [
                 {"type": "BoxCollider", "isTrigger": true, "size": [2, 0.5]},
                 {"type": "Animator", "controller": "anim/bouncePad.controller.json"},
                 {"type": "BouncePad", "OnJump": [{"target": "#tally", "call": "PadTally.Jumped"}]}]},
               {"id": "crate", "tag": "Enemy", "layer": "Enemy", "position": [0, 3],
                "components": [{"type": "RigidBody", "gravityScale": 0},
                               {"type": "BoxCollider", "size": [1, 1]}]})");
    // Without gravity the crate keeps its speed of -10, so half a second takes it from y 3 to
    // about -2, well below the pad at 0.
    l.rt.object("crate").getComponent<RigidBody>()->setVelocity({0, -10});
    l.rt.frames(25, kStep);
    EXPECT_LT(l.at("crate").y, -1) << "the crate fell through the pad";
    EXPECT_EQ(l.get<PadTally>("tally").jumps, 0);
    EXPECT_TRUE(l.get<Animator>("pad").isInState("idle"));
}

TEST(PlaftormSwitch, TheSwitchBlockCarriesThePlayerStandingOnIt) {
    MoverFixture l(R"({"template": "templates/mechanisms/switchBlock.json", "id": "block",
                  "position": [0, 0]},
               {"template": "templates/player/player.json", "position": [0, 0.55]})");
    // Riding makes the player a child of the block, so it is found through its instance.
    auto player = [] { return gemhop::PlayerController::instance->object().position(); };
    l.rt.frames(25, kStep);  // settles on the block
    // Taken after the player has settled, so that the small drop from 0.55 does not count as part
    // of the ride.
    const Vec3 standing = player();
    ASSERT_NEAR(standing.y, 0.5f, 0.05f);
    l.get<PlaftormSwitch>("block").MoveUp();
    l.rt.frames(100, kStep);
    EXPECT_NEAR(l.at("block").y, 2, 1e-4);
    // The block's own path is checked to 1e-4 and the rider's to 0.05, which leaves room for small
    // shifts while standing on it.
    EXPECT_NEAR(player().y, standing.y + 2, 0.05f);
    l.get<PlaftormSwitch>("block").MoveRight();
    l.rt.frames(100, kStep);
    // Compared with the place before the first ride, so a sideways slip during the way up would
    // show here as well.
    EXPECT_NEAR(player().x, standing.x + 2, 0.05f);
}
