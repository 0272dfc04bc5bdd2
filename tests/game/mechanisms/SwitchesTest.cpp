// Switches, stomp buttons and the small one-shot actions that level data strings together.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/mechanisms/Destroy.h"
#include "game/mechanisms/DestroyOverTime.h"
#include "game/mechanisms/PlaySound.h"
#include "game/mechanisms/StompButton.h"
#include "game/mechanisms/Switch.h"
#include "game/player/PlayerController.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/CallLog.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::StompButton;
using gemhop::Switch;

namespace switches {

constexpr float kStep = 1.0f / 50;  // one physics step a frame
constexpr const char* kUp = "art/props.sheet.json#checkpoint_off";
constexpr const char* kDown = "art/props.sheet.json#checkpoint_on_0";

// Loads the scene each test describes, next to a "calls" object whose CallLog records what the
// action lists invoke. The text for the objects must hold at least one object, because the comma
// before it is already written. One physics step runs before the test body, so the loaded
// components have had a frame.
struct Rig {
    test::TestRuntime rt{gemhop::test::callLogHooks(), GEMHOP_BUILT_CONTENT, 1, {}};
    explicit Rig(const std::string& objects) {
        rt->log().setEcho(false);
        rt.load(R"({"objects": [{"id": "calls", "components": [{"type": "CallLog"}]}, )" + objects +
                "]}");
        rt.frames(1, kStep);
    }
    // A reference to the live log, not a copy: entries stand in call order and add up over the
    // life of the Rig.
    std::vector<std::string>& seen() {
        return rt.object("calls").getComponent<gemhop::test::CallLog>()->seen;
    }
    template <class T>
    T& get(const char* id) {
        // Dereferences without a check, so the id must name an object that carries a T.
        return *rt.object(id).getComponent<T>();
    }
    // How often a source on this object has started a sound, and the clip of the last.
    size_t plays(const std::string& object, std::string* clip = nullptr) {
        // Counts from the start of the runtime, so a test compares totals. With no matching record
        // the clip string is left as it was.
        size_t n = 0;
        for (const PlayRecord& p : rt->service<AudioService>()->plays())
            if (p.object == object) {
                ++n;
                if (clip) *clip = p.clip;
            }
        return n;
    }
    // A body tagged `tag` walks into the area at the origin and out again.
    void walkThrough(const char* tag = "Player") {
        // Any tag but "Player" moves the crate, which carries the Enemy tag. The std::string makes
        // this a comparison of text; two const char pointers would compare addresses.
        SceneObject& walker = rt.object(std::string(tag) == "Player" ? "player" : "crate");
        walker.setPosition({0, 0, 0});
        // The physics must step while the body is inside, or the jump from one side to the other
        // would pass without an overlap.
        rt.frames(2, kStep);
        walker.setPosition({10, 0, 0});
        rt.frames(2, kStep);
    }
};

// Builds one action entry for a JSON list. The word is pasted in unescaped, so it must not contain
// quotes or backslashes.
std::string note(const char* what) {
    return std::string(R"({"target": "#calls", "call": "CallLog.Note", "args": [")") + what +
           "\"]}";
}

std::string switchAt(const std::string& lists) {
    // The lists argument is raw JSON fields without a leading comma; an empty string adds nothing.
    // The area reaches only 0.5 to each side of the origin, so the 1-unit bodies parked at x = 10
    // and x = -10 are well clear of it, and with no gravity they stay at that height.
    return std::string(R"({"id": "lever", "layer": "Trigger", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1, 2]},
        {"type": "SpriteRenderer", "sprite": ")") +
           kUp + R"("}, {"type": "AudioSource"},
        {"type": "Switch", "switchUpSprite": ")" +
           kUp + R"(", "switchDownSprite": ")" + kDown +
           R"(", "switchSound": "audio/sfx_0_click.wav")" + (lists.empty() ? "" : ", " + lists) +
           R"(}]},
      {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0], "components": [
        {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]},
      {"id": "crate", "tag": "Enemy", "layer": "Enemy", "position": [-10, 0], "components": [
        {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]})";
}

}  // namespace switches

using switches::note;
using switches::Rig;

TEST(Switch, EachEntryFiresTheListOfTheStateItFinds) {
    const std::string flip = R"({"target": "#lever", "call": "Switch.ChangeSwitchState"})";
    struct Case {
        std::string lists;
        std::vector<std::string> afterTwoVisits;
        bool onAfter;
    };
    // The list is chosen by the state found on entry, and just one runs per visit. In the first
    // case visit one finds the switch off, so onTriggerOn flips it and notes "on"; visit two finds
    // it on and onTriggerOff only notes "off", leaving it on. In the second case that visit flips
    // it back, hence false.
    const Case cases[] = {
        // Only the on-list flips it: the second visit finds it on.
        {R"("onTriggerOn": [)" + flip + ", " + note("on") + R"(], "onTriggerOff": [)" +
             note("off") + "]",
         {"on", "off"},
         true},
        // Both flip: it alternates.
        {R"("onTriggerOn": [)" + flip + ", " + note("on") + R"(], "onTriggerOff": [)" + flip +
             ", " + note("off") + "]",
         {"on", "off"},
         false},
        // Nothing flips it: the on-list every time.
        {R"("onTriggerOn": [)" + note("on") + "]", {"on", "on"}, false},
        // Empty lists: walking through does nothing at all.
        {"", {}, false},
    };
    // A new Rig for each case, so the switch starts off and the log starts empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists);
        Rig r(switches::switchAt(c.lists));
        r.walkThrough();
        r.walkThrough();
        EXPECT_EQ(r.seen(), c.afterTwoVisits);
        EXPECT_EQ(r.get<Switch>("lever").isOn, c.onAfter);
        EXPECT_EQ(r.plays("#lever"), 0u) << "the switch makes no sound by itself";
        EXPECT_EQ(r.get<SpriteRenderer>("lever").sprite->name, "checkpoint_off");
    }
}

TEST(Switch, OnlyThePlayerWorksIt) {
    // The crate has the same kind of body and collider as the player, so only its tag and layer
    // can keep it from working the switch. Both lists leave a note, which would show a visit in
    // either state.
    Rig r(switches::switchAt(R"("onTriggerOn": [)" + note("on") + R"(], "onTriggerOff": [)" +
                             note("off") + "]"));
    r.walkThrough("Enemy");
    EXPECT_TRUE(r.seen().empty());
}

TEST(Switch, ItsOperationsSwapTheLeverAndClick) {
    // State, picture and sound are three separate operations, and level data has to list each one
    // it wants. All three sit in the on-list, so one visit runs them together.
    Rig r(switches::switchAt(R"("onTriggerOn": [
        {"target": "#lever", "call": "Switch.ChangeSwitchState"},
        {"target": "#lever", "call": "Switch.SwitchSPrite"},
        {"target": "#lever", "call": "Switch.PlaySwitchSound"}])"));
    auto& sprite = r.get<SpriteRenderer>("lever");
    r.walkThrough();
    EXPECT_TRUE(r.get<Switch>("lever").isOn);
    EXPECT_EQ(sprite.sprite->name, "checkpoint_on_0");
    std::string clip;
    EXPECT_EQ(r.plays("#lever", &clip), 1u);
    EXPECT_EQ(clip, "audio/sfx_0_click.wav");

    auto& lever = r.get<Switch>("lever");
    // The swap goes by the image on show and not by isOn: the switch is still on here, yet the
    // lever returns to the up image.
    lever.SwitchSPrite();
    EXPECT_EQ(sprite.sprite->name, "checkpoint_off");
    // Showing neither lever image, it turns to the up one.
    sprite.setSprite("art/props.sheet.json#exit_door");
    lever.SwitchSPrite();
    EXPECT_EQ(sprite.sprite->name, "checkpoint_off");
}

TEST(StompButton, APressPopsThePlayerFiresOnceAndDropsTheTopForGood) {
    Rig r(R"({"id": "button", "layer": "Ground", "position": [0, 0], "components": [
               {"type": "BoxCollider", "size": [2, 0.5]}],
             "children": [{"id": "area", "layer": "Trigger", "position": [0, 0.3], "components": [
               {"type": "BoxCollider", "isTrigger": true, "size": [1.6, 0.2]},
               {"type": "AudioSource"},
               {"type": "StompButton", "targetButton": "#button",
                "stompSound": "audio/sfx_3_stomp.wav",
                "onPressedAction": [)" +
          note("pressed") +
          R"(, {"target": "#button/area", "call": "StompButton.PlayStompSound"}]}]}]},
             {"template": "templates/player/player.json", "position": [6, 0]})");
    auto& button = *r.rt.object("button/area").getComponent<StompButton>();
    auto& body = *r.rt.object("player").getComponent<RigidBody>();
    auto& top = r.get<BoxCollider>("button");
    // The instance belongs to the player that the Rig has just loaded from the template, so it can
    // only be read after the Rig is built.
    const float pop = gemhop::PlayerController::instance->_knockBackVelocity;
    // With a pop of zero the checks below could not tell a press that pops from one that does
    // nothing.
    ASSERT_GT(pop, 0);
    r.rt.frames(20, switches::kStep);  // standing on the floor
    // Clears any leftover speed, so the velocity read after the press comes from the press alone.
    body.setVelocity({0, 0});

    button.PressButton();
    EXPECT_TRUE(button.pressed());
    // Read before another frame runs, so gravity has not yet changed the speed. The list entries
    // and the sound below are checked in the same frame too, which shows that PressButton runs
    // them before it returns.
    EXPECT_FLOAT_EQ(body.velocity().y, pop);
    EXPECT_FALSE(top.enabled());
    EXPECT_EQ(r.seen(), std::vector<std::string>{"pressed"});
    std::string clip;
    EXPECT_EQ(r.plays("#button/area", &clip), 1u);
    EXPECT_EQ(clip, "audio/sfx_3_stomp.wav");

    r.rt.frames(60, switches::kStep);  // back on the ground, out of the knock-back
    body.setVelocity({0, 0});
    // The pressed state survives the 1.2 s in between, so this call must leave the speed, the log
    // and the sound count unchanged.
    button.PressButton();
    EXPECT_FLOAT_EQ(body.velocity().y, 0) << "no second pop";
    EXPECT_EQ(r.seen().size(), 1u);
    EXPECT_EQ(r.plays("#button/area"), 1u);
    EXPECT_TRUE(button.pressed());
}

TEST(PlaySound, EachExecutePlaysOnceAfterItsOwnWait) {
    // Each call has a wait of its own. The first is made at 0 s and is due at 0.5 s, the second at
    // 0.2 s and due at 0.7 s. Nothing has played at 0.48 s and one sound has at 0.52 s; a second
    // call that restarted the first wait would leave that count at zero.
    Rig r(R"({"id": "bell", "components": [{"type": "AudioSource"},
               {"type": "PlaySound", "waitTime": 0.5, "soundToPlay": "audio/sfx_1_confirm.wav"}]})");
    auto& bell = r.get<gemhop::PlaySound>("bell");
    bell.Execute();
    r.rt.frames(10, switches::kStep);  // 0.2 s
    bell.Execute();
    r.rt.frames(14, switches::kStep);  // 0.48 s after the first
    EXPECT_EQ(r.plays("#bell"), 0u);
    r.rt.frames(2, switches::kStep);
    std::string clip;
    EXPECT_EQ(r.plays("#bell", &clip), 1u);
    EXPECT_EQ(clip, "audio/sfx_1_confirm.wav");
    r.rt->setTimeScale(0);  // paused: the second wait stands still
    r.rt.frames(50, switches::kStep);
    EXPECT_EQ(r.plays("#bell"), 1u);
    r.rt->setTimeScale(1);
    // The clock stood at 0.52 s during the pause. These 12 steps add 0.24 s and bring it to 0.76
    // s, past the 0.7 s at which the second sound is due.
    r.rt.frames(12, switches::kStep);
    EXPECT_EQ(r.plays("#bell"), 2u);
    r.rt.frames(100, switches::kStep);
    EXPECT_EQ(r.plays("#bell"), 2u) << "one play per call";
}

TEST(Destroy, RemovesItsObjectTheDelayAfterTheCallAndDestroyOverTimeAfterItsStart) {
    struct Case {
        bool overTime;  // DestroyOverTime, else Destroy
        float seconds;
        bool call;
        float lives;  // seconds it is still there after the call or its first frame
    };
    // The row that is never told expects 20 s because the loop below gives up after 1000 frames of
    // 0.02 s. No row sets both overTime and call, since the call needs a Destroy component.
    const Case cases[] = {
        {false, 0, true, 0},       {false, 0.5f, true, 0.5f},
        {false, 0.5f, false, 20},  // never told
        {true, 0.3f, false, 0.3f}, {true, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.overTime ? "DestroyOverTime " : "Destroy ") +
                     std::to_string(c.seconds));
        // The extra object only fills the place that the Rig's scene text requires.
        Rig r(R"({"id": "calls2"})");
        // Made at run time, as effects are; it starts on the next frame.
        Ref<SceneObject> doomed(&r.rt.scene().createObject("doomed"));
        // The time is set before the first frame, so it is in place when the component starts.
        if (c.overTime)
            doomed->addComponent<gemhop::DestroyOverTime>().lifeTime = c.seconds;
        else
            doomed->addComponent<gemhop::Destroy>().delay = c.seconds;
        r.rt.frames(1, switches::kStep);
        if (c.call) doomed->getComponent<gemhop::Destroy>()->Execute();
        int alive = 0;  // frames after which it was still there
        // The frame in which the object goes is not counted. A delay of 0.5 s is 25 steps, and the
        // tolerance of just over one step accepts 24 to 26.
        while (doomed && alive < 1000) {
            r.rt.frames(1, switches::kStep);
            if (doomed) ++alive;
        }
        // Zero is checked exactly, because the tolerance in the other branch would let an object
        // live one frame too long.
        if (c.lives == 0)
            EXPECT_EQ(alive, 0) << "gone at the end of the frame";
        else
            EXPECT_NEAR(alive * switches::kStep, std::min(c.lives, 1000 * switches::kStep),
                        switches::kStep * 1.01f);
    }
}

TEST(SmallActions, DataTheyCannotWorkWithIsRefusedAtLoad) {
    struct Case {
        const char* objects;
        const char* error;
    };
    // Each row lacks one thing the component needs. The last two differ in kind: one gives no
    // target at all, the other names an object that exists but has no BoxCollider to switch off.
    const Case cases[] = {
        {R"({"id": "a", "components": [{"type": "SpriteRenderer"}, {"type": "Switch"}]})",
         "needs an AudioSource"},
        {R"({"id": "a", "components": [{"type": "AudioSource"}, {"type": "Switch"}]})",
         "needs a SpriteRenderer"},
        {R"({"id": "a", "components": [{"type": "PlaySound"}]})", "needs an AudioSource"},
        {R"({"id": "a", "components": [{"type": "AudioSource"}, {"type": "StompButton"}]})",
         "required reference is missing"},
        {R"({"id": "b"}, {"id": "a", "components": [{"type": "AudioSource"},
             {"type": "StompButton", "targetButton": "#b"}]})",
         "targetButton 'b' has no BoxCollider"},
    };
    for (const Case& c : cases) {
        const std::string error = gemhop::test::objectsLoadError(c.objects);
        // Only part of the message has to match, but it must be the expected reason: a load that
        // fails for another cause does not pass.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.objects << ": " << error;
    }
}

TEST(StompButton, ThePlayersStompBoxPressesItFromAboveOnlyAndOnce) {
    // The button as the template builds it, but pressed by nothing but the stomp box.
    Rig r(R"({"id": "floor", "layer": "Ground", "position": [0, -0.5], "components": [
               {"type": "BoxCollider", "size": [40, 1]}]},
             {"id": "button", "children": [
               {"id": "top", "layer": "Ground", "components": [
                 {"type": "BoxCollider", "size": [1.5, 0.375], "offset": [0, 0.4375]}]},
               {"id": "area", "position": [0, 0.625], "components": [
                 {"type": "BoxCollider", "isTrigger": true, "size": [1.3, 0.2], "offset": [0, 0.05]},
                 {"type": "AudioSource"},
                 {"type": "StompButton", "targetButton": "#button/top",
                  "onPressedAction": [)" +
          note("pressed") + R"(]}]}]},
             {"template": "templates/player/player.json", "position": [-4, 0]})");
    // The cap spans y 0.25 to 0.625 and x -0.75 to 0.75. The area spans y 0.575 to 0.775 and x
    // -0.65 to 0.65, so it rises above the cap but is narrower, and a body coming from the side
    // meets the cap first.
    auto& button = *r.rt.object("button/area").getComponent<StompButton>();
    auto& player = *gemhop::PlayerController::instance;
    auto& body = *r.rt.object("player").getComponent<RigidBody>();
    player.stopInput = true;
    // Walking into its side does nothing.
    for (int i = 0; i < 50; ++i) {
        // The sideways speed is set again every frame to keep pushing against the cap, while the
        // vertical speed is left to the physics. One second at 4 units per second would carry the
        // player from x = -4 to 0 if nothing stopped it.
        body.setVelocity({4, body.velocity().y});
        r.rt.frames(1, switches::kStep);
    }
    EXPECT_LT(r.rt.object("player").position().x, -0.9f) << "the cap stops the walk";
    EXPECT_FALSE(button.pressed());

    // Coming down on the cap presses it, pops the player and gives the cap way.
    r.rt.object("player").setPosition({0, 2, 0});
    body.setVelocity({0, 0});
    // Stops on the very frame of the press, so the velocity checked next is still the full pop.
    for (int i = 0; i < 50 && !button.pressed(); ++i) r.rt.frames(1, switches::kStep);
    ASSERT_TRUE(button.pressed());
    EXPECT_FLOAT_EQ(body.velocity().y, player._knockBackVelocity) << "popped up";
    EXPECT_FALSE(r.rt.object("button/top").getComponent<BoxCollider>()->enabled());
    r.rt.frames(100, switches::kStep);  // falls onto the floor through where the cap was
    // With the cap still solid the player would come to rest on its top at 0.625 instead of on the
    // floor at 0.
    EXPECT_NEAR(r.rt.object("player").position().y, 0, 0.05f);
    r.rt.object("player").setPosition({0, 2, 0});
    r.rt.frames(100, switches::kStep);
    // The second fall passes through the same area, yet the log still holds the single entry from
    // the first press.
    EXPECT_EQ(r.seen(), std::vector<std::string>{"pressed"});
}
