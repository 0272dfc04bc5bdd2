/*
 * Checks the easing curves as plain functions, then drives moves through a small scene one fixed
 * frame at a time and compares positions, completion calls and log entries. Each fixture test
 * starts moves with moveBy or moveTo, advances the clock with run, and reads the scene back
 * through the runtime. Finisher records when a completion reached it, and Starter begins a move
 * from inside a frame instead of between frames. The last test leaves motion aside and checks how
 * JSON arguments become TweenArgs, including the error texts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/TypeBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/TestRuntime.h"

using namespace gh;

namespace {

// Counts the completion calls it receives; a completion may chain a further move.
struct Finisher : Component {
    int calls = 0;
    // Stays at -1 until the first call, a time the scene clock does not show, so an uncalled
    // Finisher cannot pass for one called at 0.
    double calledAt = -1;
    void Done() {
        ++calls;
        calledAt = scene().clock().time;
    }
};

// Starts a move from its per-frame hook, as game components do.
struct Starter : Component {
    double startedAt = -1;
    void onUpdate() override {
        // Tests for >= 0 because a start at clock time 0 counts as started; without this return a
        // new move would be added every frame.
        if (startedAt >= 0) return;
        startedAt = scene().clock().time;
        // No completion target is given, so "Done" is looked up on the moved object itself, which
        // therefore needs a Finisher beside the Starter.
        scene().system<TweenSystem>().moveBy(object(), {.x = 1, .oncomplete = "Done"});
    }
};

void registerTestTypes(Registry& r) {
    // The string is the name that a move's oncomplete refers to; if it changes here, the
    // completions in the tests no longer find their operation.
    r.component<Finisher>("Finisher").op("Done", &Finisher::Done);
    r.component<Starter>("Starter");
}

// Frame times that are exact in binary, so leg ends fall on known frames.
constexpr float kDt = 1.0f / 64;

struct TweenTest : ::testing::Test {
    // Takes the registration function at construction, before SetUp loads a scene that names
    // Finisher by its type string. GoogleTest builds a new fixture for each test, so clock, log
    // and moves do not carry over.
    test::TestRuntime rt{registerTestTypes};
    void SetUp() override {
        // The box sits away from the origin so that relative and absolute moves give different
        // results, and it is unrotated, so its own axes match the world's. The expected positions
        // below are worked out from (1, 2, 5).
        rt.load(R"({"objects": [
            {"id": "box", "position": [1, 2, 5], "components": [{"type": "Finisher"}]},
            {"id": "turned", "rotation": [0, 0, 90]},
            {"id": "other", "components": [{"type": "Finisher"}]}]})");
    }
    TweenSystem& tweens() { return rt.scene().system<TweenSystem>(); }
    SceneObject& box() { return rt.object("box"); }
    // Runs whole seconds of frames of kDt.
    void run(double seconds) { rt.frames(static_cast<int>(seconds * 64 + 0.5), kDt); }
};

// The tolerance absorbs float rounding that builds up over many frames; tests that require an
// exact landing compare with EXPECT_EQ instead.
void expectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Easing, EveryCurveAtKnownPoints) {
    // Curve number, then its value at t = 0.25, 0.5, 0.75 (reference values computed apart).
    struct Row {
        int curve;
        double q1, half, q3;
    };
    const Row rows[] = {
        {0, 0.0625, 0.25, 0.5625},
        {1, 0.4375, 0.75, 0.9375},
        {2, 0.125, 0.5, 0.875},
        {3, 0.015625, 0.125, 0.421875},
        {4, 0.578125, 0.875, 0.984375},
        {5, 0.0625, 0.5, 0.9375},
        {6, 0.003906, 0.0625, 0.316406},
        {7, 0.683594, 0.9375, 0.996094},
        {8, 0.03125, 0.5, 0.96875},
        {9, 0.000977, 0.03125, 0.237305},
        {10, 0.762695, 0.96875, 0.999023},
        {11, 0.015625, 0.5, 0.984375},
        {12, 0.076120, 0.292893, 0.617317},
        {13, 0.382683, 0.707107, 0.923880},
        {14, 0.146447, 0.5, 0.853553},
        {15, 0.005524, 0.03125, 0.176777},
        {16, 0.823223, 0.96875, 0.994476},
        {17, 0.015625, 0.5, 0.984375},
        {18, 0.031754, 0.133975, 0.338562},
        {19, 0.661438, 0.866025, 0.968246},
        {20, 0.066987, 0.5, 0.933013},
        {21, 0.25, 0.5, 0.75},
        {22, 0.663337, 1.051016, 0.986345},
        {23, 0.027344, 0.234375, 0.527344},
        {24, 0.472656, 0.765625, 0.972656},
        {25, 0.117188, 0.5, 0.882812},
        {26, -0.064137, -0.087698, 0.182590},
        {27, 0.817410, 1.087697, 1.064137},
        {28, -0.099682, 0.5, 1.099682},
        {29, -0.005524, -0.015625, 0.088388},
        {30, 0.911612, 1.015625, 1.005524},
        {31, 0.011969, 0.5, 0.988031},
        {32, -0.153093, -0.027063, 0.0},
    };
    // A new curve without a row stops the test here, before the loop could pass over the gap.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(kEaseCurveCount));
    for (const Row& r : rows) {
        SCOPED_TRACE("curve " + std::to_string(r.curve));
        // Punch swings out and returns, so it ends at 0 where the other curves end at 1.
        const float end = r.curve == static_cast<int>(EaseType::Punch) ? 0.0f : 1.0f;
        // Both ends are compared exactly. A bare 2^(10(t-1)), which fits the inner values of curve
        // 15, would give about 0.000977 at t = 0, so the ends have to be pinned.
        EXPECT_EQ(ease(r.curve, 0), 0.0f);
        // The table is rounded to six decimals, an error of up to 5e-7, so the tolerance has to be
        // wider than that.
        EXPECT_NEAR(ease(r.curve, 0.25f), r.q1, 2e-6);
        EXPECT_NEAR(ease(r.curve, 0.5f), r.half, 2e-6);
        EXPECT_NEAR(ease(r.curve, 0.75f), r.q3, 2e-6);
        EXPECT_EQ(ease(r.curve, 1), end);
        EXPECT_EQ(ease(r.curve, -3), 0.0f);  // clamped
        EXPECT_EQ(ease(r.curve, 7), end);
    }
    EXPECT_FLOAT_EQ(ease(99, 0.3f), 0.3f);  // not a curve: linear
}

TEST_F(TweenTest, MoveByFollowsTheObjectsOwnAxes) {
    // Turned 90° about z, its own x points up the world.
    SceneObject& turned = rt.object("turned");
    tweens().moveBy(turned, {.x = 2, .easeType = 21});
    run(0.5);
    expectNear(turned.position(), {0, 1, 0});
    run(0.5);
    expectNear(turned.position(), {0, 2, 0});
    // A finished move is dropped from the system, not kept idle.
    EXPECT_EQ(tweens().count(turned), 0u);

    // Default time (1 s) and curve (exponential out); only "y" given.
    tweens().moveBy(box(), {.y = -0.7f});
    run(0.25);
    // Curve 16 is at 0.823223 after a quarter of its time, so y is about 2 - 0.576 = 1.424.
    expectNear(box().position(), {1, 2 - 0.7f * ease(16, 0.25f), 5});
    run(0.75);
    expectNear(box().position(), {1, 1.3f, 5});
}

TEST_F(TweenTest, MoveByAddsToOtherMotionAndToOtherMoveBys) {
    // Two presses of a switch: both offsets are travelled.
    tweens().moveBy(box(), {.x = 1, .time = 1, .easeType = 21});
    run(0.5);
    tweens().moveBy(box(), {.x = 1, .time = 1, .easeType = 21});
    run(0.25);
    // At this point the moves have covered 0.75 and 0.25. The jump in y survives only if moveBy
    // adds each frame's step to the current position; writing start plus offset would undo it. The
    // end is x = 1 + 1 + 1 and y = 2 + 3.
    box().translate({0, 3, 0});  // carried by something else meanwhile
    run(1.25);
    expectNear(box().position(), {3, 5, 5});
}

TEST_F(TweenTest, MoveToLeavesAxesNotNamedAlone) {
    tweens().moveTo(box(), {.x = 4, .time = 2, .easeType = 21});
    run(1);
    expectNear(box().position(), {2.5f, 2, 5});
    box().setPosition({2.5f, 7, 5});  // y is not the move's: it stays where it is put
    run(1);
    EXPECT_EQ(box().position(), (Vec3{4, 7, 5}));  // lands exactly on the target
}

TEST_F(TweenTest, DelayWaitsAndTheMoveStartsFromWhereTheObjectThenIs) {
    tweens().moveBy(box(), {.y = 1, .time = 1, .delay = 0.5f, .easeType = 21});
    tweens().moveTo(rt.object("other"), {.x = 10, .time = 1, .delay = 0.5f, .easeType = 21});
    run(0.25);
    // Both objects are displaced during the hold. The moveTo must read its start when the delay
    // ends: from 2 to 10, half way is 6, whereas a start read at the call would be 0 and give 5.
    box().setPosition({0, 0, 0});
    rt.object("other").setPosition({2, 0, 0});
    run(0.25);
    expectNear(box().position(), {0, 0, 0});
    run(0.5);
    expectNear(box().position(), {0, 0.5f, 0});
    expectNear(rt.object("other").position(), {6, 0, 0});
    run(0.5);
    expectNear(box().position(), {0, 1, 0});
    expectNear(rt.object("other").position(), {10, 0, 0});
}

TEST_F(TweenTest, PingPongWaitsTheDelayBeforeEveryLegForEver) {
    // The moving spikes' call: hold 0.5 s, 1 s down, hold, 1 s up; a cycle of 3 s.
    SceneObject& spikes = box();
    spikes.setPosition({0, 4, 0});
    tweens().moveBy(spikes, {.y = -0.7f,
                             .delay = 0.5f,
                             .easeType = 31,
                             .loopType = LoopType::PingPong,
                             .oncomplete = "Done"});
    const float e = 0.7f;
    struct At {
        double time, y;
    };
    const At points[] = {
        {0.5, 4},                         // end of the first hold
        {1.0, 4 - e * 0.5},               // half way down
        {1.25, 4 - e * ease(31, 0.75f)},  // elastic in-out, three quarters
        {1.5, 4 - e},                     // down
        {2.0, 4 - e},                     // holding at the bottom
        {2.25, 4 - e * ease(31, 0.75f)},  // the way up is the way down backwards
        {3.0, 4},                         // a full cycle
        {3.5, 4},                         // holding at the top again
        {4.0, 4 - e * 0.5},               // second cycle, the same
        {4.5, 4 - e},
        {5.5, 4 - e * 0.5},
        {6.0, 4},
    };
    double now = 0;
    for (const At& p : points) {
        // The points hold absolute times, so only the difference from the previous point is run;
        // they must stay in ascending order.
        run(p.time - now);
        now = p.time;
        SCOPED_TRACE("at " + std::to_string(p.time) + " s");
        EXPECT_NEAR(spikes.position().y, p.y, 1e-4);
    }
    EXPECT_EQ(box().getComponent<Finisher>()->calls, 0);  // a loop never completes
    EXPECT_EQ(tweens().count(spikes), 1u);
}

TEST_F(TweenTest, PingPongMoveToGoesBackToItsStart) {
    tweens().moveTo(box(), {.x = 3, .y = 0, .easeType = 21, .loopType = LoopType::PingPong});
    run(1);
    expectNear(box().position(), {3, 0, 5});
    // Half way back from (3, 0) to the start (1, 2) is (2, 1): the start has to be remembered for
    // the return leg.
    run(0.5);
    expectNear(box().position(), {2, 1, 5});
    run(0.5);
    expectNear(box().position(), {1, 2, 5});
}

TEST_F(TweenTest, CompletionCallsTheNamedOperationOnceAtTheEnd) {
    Finisher& own = *box().getComponent<Finisher>();
    Finisher& other = *rt.object("other").getComponent<Finisher>();
    // Default target: the moved object. The slammer's rise passes no delay.
    tweens().moveTo(box(), {.x = 0, .y = 0, .time = 0.5f, .oncomplete = "Done"});
    tweens().moveBy(
        box(), {.x = 1, .time = 1, .oncomplete = "Done", .oncompletetarget = &rt.object("other")});
    // Stops at frame 31 of 32, so the next single frame must bring the completion, neither earlier
    // nor later.
    run(0.5 - kDt);
    EXPECT_EQ(own.calls, 0);
    run(kDt);
    EXPECT_EQ(own.calls, 1);
    EXPECT_DOUBLE_EQ(own.calledAt, 0.5);
    EXPECT_EQ(other.calls, 0);
    run(1);
    EXPECT_EQ(own.calls, 1);
    EXPECT_EQ(other.calls, 1);
    EXPECT_DOUBLE_EQ(other.calledAt, 1.0);
}

TEST_F(TweenTest, AMoveStartedDuringAFrameTakesItsWholeTime) {
    SceneObject& o = rt.scene().createObject("starter");
    o.addComponent<Starter>();
    Finisher& f = o.addComponent<Finisher>();
    run(3);
    // The frame that starts the move must not count towards it; if it did, the difference would
    // come out one frame short, at 63/64 s.
    EXPECT_DOUBLE_EQ(f.calledAt - o.getComponent<Starter>()->startedAt, 1.0);
}

TEST_F(TweenTest, UnknownCompletionIsLoggedNotFatal) {
    tweens().moveBy(box(), {.x = 1, .time = 0.25f, .oncomplete = "Nope"});
    run(0.5);
    expectNear(box().position(), {2, 2, 5});
    EXPECT_TRUE(rt->log().contains("tween of 'box': oncomplete \"Nope\""));
    // Reads the newest entry, so the error must be the last thing logged during the run.
    EXPECT_EQ(rt->log().entries().back().level, LogLevel::Error);
}

TEST_F(TweenTest, PausedTimeScaleFreezesAMove) {
    tweens().moveBy(box(), {.x = 2, .delay = 0.25f, .easeType = 21, .oncomplete = "Done"});
    // The hold takes 0.25 s and the other 0.5 s is half of the default 1 s move, so x is 1 + 1 =
    // 2.
    run(0.75);
    expectNear(box().position(), {2, 2, 5});
    rt->setTimeScale(0);
    // Five seconds' worth of frames still run, far more than the move has left, but at scale 0
    // they add nothing to its time.
    run(5);
    expectNear(box().position(), {2, 2, 5});
    EXPECT_EQ(box().getComponent<Finisher>()->calls, 0);
    rt->setTimeScale(1);
    run(0.5);
    expectNear(box().position(), {3, 2, 5});
    EXPECT_EQ(box().getComponent<Finisher>()->calls, 1);
}

TEST_F(TweenTest, ALaterMoveToTakesOverAnEarlierOne) {
    tweens().moveTo(box(), {.x = 10, .time = 2, .easeType = 21, .oncomplete = "Done"});
    run(0.5);
    // Starts after its delay; from then on the first one is over.
    tweens().moveTo(box(), {.x = -1, .time = 0.5f, .delay = 0.25f, .easeType = 21});
    run(0.25 - kDt);
    // While the later move waits out its delay, both are held and the first keeps moving the box.
    EXPECT_EQ(tweens().count(box()), 2u);
    run(kDt);
    EXPECT_EQ(tweens().count(box()), 1u);
    // The first move has run 0.75 of its 2 s: 1 + 9 * 0.375 = 4.375, which is where the second one
    // starts.
    expectNear(box().position(), {4.375f, 2, 5});
    run(0.5);
    EXPECT_EQ(box().position().x, -1);
    run(2);
    EXPECT_EQ(box().position().x, -1);  // the first does not come back
    // A move that is taken over ends without its completion.
    EXPECT_EQ(box().getComponent<Finisher>()->calls, 0);
    EXPECT_EQ(tweens().count(box()), 0u);
}

TEST_F(TweenTest, DestroyedObjectEndsItsMoves) {
    tweens().moveBy(box(), {.x = 1, .oncomplete = "Done", .oncompletetarget = &rt.object("other")});
    run(0.25);
    // From here on box() must not be used, since it looks up an object that has been destroyed.
    rt.scene().destroy(box());
    run(2);
    EXPECT_EQ(rt.object("other").getComponent<Finisher>()->calls, 0);
    // A completion target destroyed meanwhile is skipped.
    SceneObject& turned = rt.object("turned");
    tweens().moveBy(turned,
                    {.x = 1, .oncomplete = "Done", .oncompletetarget = &rt.object("other")});
    rt.scene().destroy(rt.object("other"));
    run(2);
    EXPECT_EQ(tweens().count(turned), 0u);
    // The destroyed target cannot be asked for its count, so the log is the evidence: unlike an
    // unknown operation name, a vanished target is passed over silently.
    EXPECT_FALSE(rt->log().contains("oncomplete"));
}

TEST_F(TweenTest, MovesOfNoLengthDoNotHang) {
    tweens().moveBy(box(), {.x = 1, .time = 0});
    rt.frames(1, kDt);
    expectNear(box().position(), {2, 2, 5});
    // A ping-pong cycle of no length turns once a frame.
    tweens().moveBy(box(), {.x = 1, .time = 0, .loopType = LoopType::PingPong});
    // Each frame turns one leg, to 3 and then back to 2. Using up leftover time leg by leg would
    // never finish when a leg takes none.
    rt.frames(1, kDt);
    expectNear(box().position(), {3, 2, 5});
    rt.frames(1, kDt);
    expectNear(box().position(), {2, 2, 5});
}

TEST_F(TweenTest, KeyedArgumentsFromJson) {
    TweenArgs a = TweenArgs::fromJson(
        Json::parse(R"({"x": 1.5, "y": -2, "time": 3, "delay": 0.5, "easeType": 31,
                        "loopType": "pingPong", "oncomplete": "Done",
                        "oncompletetarget": "#other"})"),
        rt.scene(), "test");
    EXPECT_EQ(a.x, 1.5f);
    EXPECT_EQ(a.y, -2.0f);
    EXPECT_EQ(a.time, 3.0f);
    EXPECT_EQ(a.delay, 0.5f);
    EXPECT_EQ(a.easeType, 31);
    EXPECT_EQ(a.loopType, LoopType::PingPong);
    EXPECT_EQ(a.oncomplete, "Done");
    // The "#other" in the JSON resolves to the scene object with id "other", so the scene must be
    // loaded before parsing.
    EXPECT_EQ(a.oncompletetarget, &rt.object("other"));

    TweenArgs d = TweenArgs::fromJson(Json::object(), rt.scene(), "test");
    // An axis left out tests false, which differs from an axis set to 0: the ping-pong moveTo
    // above names y = 0 and travels there.
    EXPECT_FALSE(d.x || d.y);
    EXPECT_EQ(d.time, 1.0f);
    EXPECT_EQ(d.easeType, 16);
    EXPECT_EQ(d.loopType, LoopType::None);

    auto error = [&](const char* json) {
        try {
            TweenArgs::fromJson(Json::parse(json), rt.scene(), "levels/a.json");
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        // Reached when nothing was thrown, so a missing error shows up as a readable mismatch.
        return std::string("no error");
    };
    EXPECT_EQ(error(R"({"speed": 1})"), "levels/a.json: tween key \"speed\": unknown key");
    EXPECT_EQ(error(R"({"loopType": "loop"})"),
              "levels/a.json: tween key \"loopType\": expected \"none\" or \"pingPong\", got "
              "\"loop\"");
    // 33 is the first number past the last curve. JSON rejects it, while ease() itself falls back
    // to linear for such numbers.
    EXPECT_NE(error(R"({"easeType": 33})").find("curve number 0..32"), std::string::npos);
    EXPECT_NE(error(R"({"x": "1"})").find("expected a number"), std::string::npos);
    EXPECT_NE(error(R"({"oncompletetarget": "#ghost"})").find("no object \"#ghost\""),
              std::string::npos);
}

}  // namespace
