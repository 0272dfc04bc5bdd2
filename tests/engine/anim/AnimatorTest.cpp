/*
 * Checks how an Animator moves between the states of a controller and which sprite it puts on the
 * renderer beside it. A temporary content folder holds one sprite sheet and one controller, and
 * the fixture loads a scene from it before each test. Tests set parameters, step frames of 1/8 s
 * and read back the state and sprite; a parameter set between frames is acted on in the next one.
 * The last test writes faulty controllers into the same folder and compares the load errors.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestRuntime.h"

using namespace gh;
namespace fs = std::filesystem;

namespace {

// Each sprite has its own name, so the name alone tells which frame of which state is shown.
const char* kSheet = R"({"image": "hero.png", "sprites": {
    "idle_0": {"rect": [0, 0, 16, 16]}, "idle_1": {"rect": [16, 0, 16, 16]},
    "run_0": {"rect": [0, 16, 16, 16]}, "run_1": {"rect": [16, 16, 16, 16]},
    "rise_0": {"rect": [0, 32, 16, 16]}, "fall_0": {"rect": [16, 32, 16, 16]},
    "hurt_0": {"rect": [0, 48, 16, 16]}, "hurt_1": {"rect": [16, 48, 16, 16]}}})";

// Idle loops over 0.5 s; hurt plays once over 0.5 s, holds its last frame, and returns to
// idle after 0.75 s.
const char* kController = R"({"sheet": "art/hero.sheet.json",
  "parameters": {"isGrounded": {"type": "bool", "default": true}, "verticalSpeed": "float",
                 "isMoving": "bool", "hurt": "trigger"},
  "defaultState": "idle",
  "states": {
    "idle": {"frames": ["idle_0", "idle_1"], "fps": 4},
    "run": {"frames": ["run_0", "run_1"], "fps": 8},
    "rise": {"frames": ["rise_0"]},
    "fall": {"frames": ["art/hero.sheet.json#fall_0"]},
    "hurt": {"frames": ["hurt_0", "hurt_1"], "fps": 4, "loop": false}},
  "transitions": [
    {"from": "any", "to": "hurt", "conditions": [{"param": "hurt"}]},
    {"from": "hurt", "to": "idle", "exitTime": 1.5},
    {"from": "idle", "to": "run", "conditions": [{"param": "isMoving", "equals": true}]},
    {"from": "run", "to": "idle", "conditions": [{"param": "isMoving", "equals": false}]},
    {"from": "idle", "to": "rise", "conditions": [{"param": "isGrounded", "equals": false},
                                                 {"param": "verticalSpeed", "greater": 0}]},
    {"from": "idle", "to": "fall", "conditions": [{"param": "isGrounded", "equals": false},
                                                 {"param": "verticalSpeed", "less": 0}]},
    {"from": "rise", "to": "fall", "conditions": [{"param": "verticalSpeed", "less": 0}]},
    {"from": "fall", "to": "idle", "conditions": [{"param": "isGrounded", "equals": true}]}]})";

// A content folder of its own, written before the runtime reads it.
struct ContentDir {
    // The process id keeps apart test processes that run at the same time; within one process each
    // test makes the folder anew and removes it.
    fs::path dir = fs::temp_directory_path() / ("gemhop-anim-" + std::to_string(::getpid()));
    ContentDir() {
        write("art/hero.sheet.json", kSheet);
        write("anim/hero.controller.json", kController);
    }
    ~ContentDir() { fs::remove_all(dir); }
    void write(const std::string& path, const std::string& text) const {
        fs::create_directories((dir / path).parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before anything reads it.
        std::ofstream(dir / path) << text;
    }
};

// 1/8 s is exact in binary, so summed times hit 0.25, 0.5 and 0.75 s without rounding. At 4 fps a
// clip frame lasts two of these steps.
constexpr float kDt = 1.0f / 8;

struct AnimatorTest : ::testing::Test {
    // Must stand before `rt`: members are built in this order, so the files exist when the runtime
    // is given the folder, and the folder is deleted only after the runtime is gone.
    ContentDir content;
    test::TestRuntime rt{{}, content.dir.string()};
    // Both objects use one controller; "frog" has no SpriteRenderer and serves to show that
    // warnings are counted per Animator.
    void SetUp() override {
        rt.load(R"({"objects": [
            {"id": "hero", "components": [{"type": "SpriteRenderer"},
                {"type": "Animator", "controller": "anim/hero.controller.json"}]},
            {"id": "frog", "components": [
                {"type": "Animator", "controller": "anim/hero.controller.json"}]}]})");
    }
    Animator& anim() { return *rt.object("hero").getComponent<Animator>(); }
    std::string shown() {
        const Sprite* s = rt.object("hero").getComponent<SpriteRenderer>()->sprite;
        return s ? s->name : "(none)";
    }
    void frame() { rt.frames(1, kDt); }
};

TEST_F(AnimatorTest, LoopingClipCyclesItsFrames) {
    rt.frames(1, 0.0f);  // before-first-frame hooks show the first frame
    EXPECT_EQ(anim().currentState(), "idle");
    EXPECT_EQ(shown(), "idle_0");
    // State time after each step: 0.125, 0.25, 0.375, 0.5, 0.625, 0.75. The second frame starts at
    // 0.25, and at 0.5 the clip wraps to the first.
    const char* expected[] = {"idle_0", "idle_1", "idle_1", "idle_0", "idle_0", "idle_1"};
    for (const char* name : expected) {
        SCOPED_TRACE(anim().stateTime());
        frame();
        EXPECT_EQ(shown(), name);
    }
    EXPECT_EQ(anim().currentFrameRef(), "art/hero.sheet.json#idle_1");
    EXPECT_EQ(anim().currentFrame(), rt.object("hero").getComponent<SpriteRenderer>()->sprite);
}

TEST_F(AnimatorTest, BoolAndFloatConditions) {
    frame();
    anim().SetBool("isMoving", true);
    frame();  // takes effect in the frame it was set
    EXPECT_EQ(anim().currentState(), "run");
    // A state starts at its first frame, without the time of the step that entered it: at 8 fps
    // one step of 1/8 s would already give run_1.
    EXPECT_EQ(shown(), "run_0");
    anim().SetBool("isMoving", false);
    frame();
    EXPECT_EQ(anim().currentState(), "idle");

    // Both conditions must hold, and float tests are strict.
    anim().SetBool("isGrounded", false);
    anim().SetFloat("verticalSpeed", 0);
    // 0 is neither greater nor less than 0, so rise and fall both refuse although the ground flag
    // is false.
    rt.frames(3, kDt);
    EXPECT_EQ(anim().currentState(), "idle");
    anim().SetFloat("verticalSpeed", 2);
    frame();
    EXPECT_EQ(anim().currentState(), "rise");
    EXPECT_EQ(shown(), "rise_0");
    // Rise leaves for fall on speed alone; the ground flag is not asked.
    anim().SetFloat("verticalSpeed", -0.5f);
    frame();
    EXPECT_EQ(anim().currentState(), "fall");
    EXPECT_EQ(shown(), "fall_0");
    EXPECT_FLOAT_EQ(anim().GetFloat("verticalSpeed"), -0.5f);
    anim().SetBool("isGrounded", true);
    frame();
    EXPECT_EQ(anim().currentState(), "idle");
    EXPECT_TRUE(anim().GetBool("isGrounded"));
}

TEST_F(AnimatorTest, TriggerIsConsumedAndOneShotClipHoldsItsLastFrame) {
    frame();
    // Level data sets triggers through the registered operation.
    ASSERT_TRUE(
        rt->registry().invokeByName(rt.object("hero"), "SetTrigger", {std::string("hurt")}));
    EXPECT_TRUE(anim().GetTrigger("hurt"));
    frame();
    EXPECT_EQ(anim().currentState(), "hurt");
    EXPECT_FALSE(anim().GetTrigger("hurt"));  // consumed by the transition
    EXPECT_EQ(shown(), "hurt_0");
    rt.frames(2, kDt);
    EXPECT_EQ(shown(), "hurt_1");
    // Set again while hurt: "any" does not restart the state, so it waits, still set.
    anim().SetTrigger("hurt");
    frame();
    EXPECT_EQ(anim().currentState(), "hurt");
    EXPECT_TRUE(anim().GetTrigger("hurt"));
    frame();  // 0.5 s: played through; a clip that does not loop holds its last frame
    EXPECT_EQ(shown(), "hurt_1");
    frame();
    EXPECT_EQ(anim().currentState(), "hurt");
    EXPECT_EQ(shown(), "hurt_1");
    frame();  // 0.75 s, the exit time of 1.5 clip lengths
    // The trigger is still set, yet this frame ends in idle: the exit is the only transition
    // taken, and "hurt" follows one frame later.
    EXPECT_EQ(anim().currentState(), "idle");
    frame();  // and the waiting trigger fires now
    EXPECT_EQ(anim().currentState(), "hurt");
    EXPECT_FALSE(anim().GetTrigger("hurt"));

    // Six steps of 1/8 s make up the 0.75 s to the exit time again; no trigger is waiting now, so
    // idle is not left at once.
    rt.frames(6, kDt);
    EXPECT_EQ(anim().currentState(), "idle");
    anim().SetTrigger("hurt");
    anim().ResetTrigger("hurt");
    frame();
    EXPECT_EQ(anim().currentState(), "idle");
}

TEST_F(AnimatorTest, UnknownParameterIsLoggedOncePerAnimator) {
    const std::string missing =
        "'hero': Animator has no parameter \"Bounce\" in anim/hero.controller.json; \"Bounce\" "
        "is ignored";
    anim().SetTrigger("Bounce");
    anim().SetTrigger("Bounce");
    anim().SetBool("Bounce", true);
    // Reading an unknown parameter gives false, and it shares the one warning with the three calls
    // above.
    EXPECT_FALSE(anim().GetBool("Bounce"));
    EXPECT_EQ(rt->log().count(missing), 1u);
    EXPECT_EQ(rt->log().entries().back().level, LogLevel::Warning);
    rt.object("frog").getComponent<Animator>()->SetTrigger("Bounce");
    EXPECT_TRUE(rt->log().contains("'frog': Animator has no parameter \"Bounce\""));
    // A parameter of another kind is not set either.
    anim().SetFloat("isMoving", 1);
    EXPECT_TRUE(
        rt->log().contains("parameter \"isMoving\" of anim/hero.controller.json is a "
                           "bool, not a float"));
    // A frame shows that the refused SetFloat left isMoving false; otherwise idle would go to run.
    frame();
    EXPECT_EQ(anim().currentState(), "idle");
    // Three entries: "Bounce" once for hero and once for frog, and the wrong kind for isMoving.
    EXPECT_EQ(rt->log().entries().size(), 3u);
}

TEST_F(AnimatorTest, PausedGameHoldsTheAnimation) {
    frame();
    rt->setTimeScale(0);
    anim().SetTrigger("hurt");
    // Time scale 0 stops transitions as well as clip time: the trigger is neither taken nor lost
    // over ten frames, and fires in the first one after the pause.
    rt.frames(10, kDt);
    EXPECT_EQ(anim().currentState(), "idle");
    EXPECT_EQ(shown(), "idle_0");
    rt->setTimeScale(1);
    frame();
    EXPECT_EQ(anim().currentState(), "hurt");
}

TEST_F(AnimatorTest, BadControllersNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message names the file, then the place in it, then the problem. The controllers with
    // one state also lack "defaultState" but are refused for something else; only with two states
    // is its absence the error.
    const Case cases[] = {
        {R"({"sheet": "art/hero.sheet.json", "states": {"a": {"frames": ["idle_0", "jump_9"]}}})",
         "anim/bad.controller.json: state \"a\", frames[1]: sprite \"art/hero.sheet.json#jump_9\": "
         "art/hero.sheet.json has no sprite \"jump_9\""},
        {R"({"states": {"a": {"frames": ["idle_0"]}}})",
         "anim/bad.controller.json: state \"a\", frames[0]: \"idle_0\" names no sheet"},
        {R"({"states": {"a": {"frames": [], "fps": 0}}})",
         "anim/bad.controller.json: state \"a\", fps: must be greater than 0"},
        {R"({"states": {"a": {"frames": []}, "b": {"frames": []}}})",
         "anim/bad.controller.json: needs \"defaultState\""},
        {R"({"states": {"a": {"frames": []}}, "transitions": [{"from": "a", "to": "b",
             "exitTime": true}]})",
         "anim/bad.controller.json: transitions[0], to: no state \"b\""},
        {R"({"states": {"a": {"frames": []}}, "transitions": [{"from": "any", "to": "a",
             "conditions": [{"param": "speed", "greater": 1}]}]})",
         "anim/bad.controller.json: transitions[0], conditions[0]: no parameter \"speed\""},
        {R"({"parameters": {"on": "bool"}, "states": {"a": {"frames": []}}, "transitions": [
             {"from": "a", "to": "a", "conditions": [{"param": "on", "greater": 0}]}]})",
         "anim/bad.controller.json: transitions[0], conditions[0]: bool \"on\" needs \"equals\""},
        {R"({"parameters": {"v": "float"}, "states": {"a": {"frames": []}}, "transitions": [
             {"from": "a", "to": "a", "conditions": [{"param": "v", "equals": true}]}]})",
         "anim/bad.controller.json: transitions[0], conditions[0]: float \"v\" needs "
         "\"greater\" or \"less\""},
        {R"({"parameters": {"v": "int"}, "states": {"a": {"frames": []}}})",
         "anim/bad.controller.json: parameter \"v\": a parameter is \"bool\", \"float\" or "
         "\"trigger\""},
        {R"({"states": {"a": {"frames": []}}, "transitions": [{"from": "a", "to": "a"}]})",
         "anim/bad.controller.json: transitions[0]: needs \"conditions\" or \"exitTime\""},
        {R"({"states": {"a": {"frames": [], "speed": 2}}})",
         "anim/bad.controller.json: state \"a\": unknown key \"speed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        content.write("anim/bad.controller.json", c.json);
        // Stays as it is if the load throws nothing, so a controller accepted by mistake fails the
        // comparison below with this text.
        std::string error = "no error";
        try {
            // A fresh scene each time: assets are loaded once per scene.
            rt.load(R"({"objects": [{"id": "x", "components": [
                {"type": "Animator", "controller": "anim/bad.controller.json"}]}]})");
        } catch (const DataError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
