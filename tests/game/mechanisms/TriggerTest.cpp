/*
 * Moves a player and an enemy in and out of a trigger area and checks which of its action lists
 * run, in what order and under which conditions. The lists call a Tally component registered only
 * for these tests, so the recorded strings show the exact sequence. Area loads the scene and steps
 * the physics once after each move, since entries and exits are noticed only when a step runs.
 * Conditions read the settings store, which a test may change between visits. The last test calls
 * ConditionStoredFlag directly, without any movement.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/data/SceneLoader.h"
#include "engine/store/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/mechanisms/ConditionStoredFlag.h"
#include "game/mechanisms/Trigger.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
using gemhop::ConditionStoredFlag;
using gemhop::Trigger;

namespace {

constexpr float kDt = 1.0f / 50;  // one physics step a frame

// What the trigger's lists call, in the order they were called.
struct Tally : Component {
    // Both operations append to the same list, so the order between OnEnter, OnEnterGO and OnExit
    // can be checked. Got also accepts null and records it as text.
    std::vector<std::string> calls;
    void Hit(std::string what) { calls.push_back(what); }
    void Got(SceneObject* o) { calls.push_back("got " + (o ? o->id() : std::string("null"))); }
};

// Assigning registerTypes replaces the game's own function, so the new one calls registerAll
// first; otherwise the game's components would be missing from the registry.
gh::GameHooks hooksWithTally() {
    gh::GameHooks hooks = gemhop::gameHooks();
    hooks.registerTypes = [](Registry& r) {
        gemhop::registerAll(r);
        r.component<Tally>("Tally").op("Hit", &Tally::Hit).op("Got", &Tally::Got);
    };
    return hooks;
}

// A trigger at the origin, a player (two colliders tagged "Player" when asked) and an enemy
// parked away from it; `fields` completes the Trigger.
std::string triggerScene(const std::string& fields, bool twoPlayerColliders = false) {
    // The extra fields come without a leading comma. OnEnterGO lists no arguments because the
    // trigger supplies the object that entered. The second player collider spans y 0.5 to 1.5,
    // inside the area's reach of 2, so both colliders enter in the same step.
    return R"({"objects": [
      {"id": "tally", "components": [{"type": "Tally"}]},
      {"id": "flag", "components": [{"type": "ConditionStoredFlag", "keyName": "Door"}]},
      {"id": "bare", "components": [{"type": "Condition"}]},
      {"id": "area", "layer": "Trigger", "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [4, 4]},
         {"type": "Trigger", "OnEnter": [{"target": "#tally", "call": "Tally.Hit", "args": ["enter"]}],
          "OnEnterGO": [{"target": "#tally", "call": "Tally.Got"}],
          "OnExit": [{"target": "#tally", "call": "Tally.Hit", "args": ["exit"]}])" +
           (fields.empty() ? "" : ", " + fields) + R"(}]},
      {"id": "player", "tag": "Player", "layer": "Player", "position": [10, 0], "components": [
         {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]})" +
           (twoPlayerColliders ? R"(, {"type": "BoxCollider", "size": [1, 1], "offset": [0, 1]})"
                               : "") +
           R"(]},
      {"id": "enemy", "tag": "Enemy", "layer": "Enemy", "position": [-10, 0], "components": [
         {"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [1, 1]}]}]})";
}

struct Area {
    test::TestRuntime rt{hooksWithTally(), GEMHOP_BUILT_CONTENT, 1, {}};
    explicit Area(const std::string& fields, bool twoPlayerColliders = false) {
        rt->log().setEcho(false);
        rt.load(triggerScene(fields, twoPlayerColliders));
        rt.frames(1, kDt);
    }
    std::vector<std::string>& calls() { return rt.object("tally").getComponent<Tally>()->calls; }
    Trigger& trigger() { return *rt.object("area").getComponent<Trigger>(); }
    // Jumps straight to the new x at height 0. The single step afterwards is what lets the trigger
    // see the change, so two moves are never merged into one.
    void move(const char* who, float x) {
        rt.object(who).setPosition({x, 0, 0});
        rt.frames(1, kDt);
    }
    void visit() {  // the player walks in and out again
        move("player", 0);
        move("player", 10);
    }
    // A running total since the runtime was made, not a count per visit.
    size_t fails() { return rt->log().count("fail"); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(Trigger, FiresOnEnterThenOnEnterGOForThePlayerAndOnExitWhenItLeaves) {
    Area a("");
    // The enemy stays inside while the player enters, so its later exit happens with the player
    // still in the area.
    a.move("enemy", 0);
    EXPECT_EQ(a.calls(), Calls{}) << "only a collider tagged Player counts";
    a.move("player", 0);
    EXPECT_EQ(a.calls(), (Calls{"enter", "got player"}));
    EXPECT_TRUE(a.trigger().haveTriggered());
    EXPECT_EQ(a.trigger().currentIntruder(), &a.rt.object("player"));
    a.move("enemy", -10);  // any collider leaving forgets the intruder
    EXPECT_EQ(a.trigger().currentIntruder(), nullptr);
    EXPECT_EQ(a.calls().size(), 2u) << "an enemy leaving fires nothing";
    // The player's exit fires although the trigger has already forgotten its intruder, so OnExit
    // does not depend on that field.
    a.move("player", 10);
    a.visit();
    EXPECT_EQ(a.calls(), (Calls{"enter", "got player", "exit", "enter", "got player", "exit"}))
        << "without onlyOneTime every entry fires again";
}

TEST(Trigger, FailingConditionsLogFailOncePerEntryAndFireAsSoonAsTheFlagChanges) {
    Area a(R"("conditions": ["#flag"])");
    a.visit();
    a.visit();
    EXPECT_EQ(a.fails(), 2u);
    EXPECT_EQ(a.calls(), (Calls{"exit", "exit"})) << "leaving fires OnExit whatever the test";
    EXPECT_FALSE(a.trigger().haveTriggered());
    // Written while the player is outside. The next entry reads the new value, so a failed test is
    // not remembered.
    a.rt.store().setInt("Door", 1);
    a.move("player", 0);
    EXPECT_EQ(a.fails(), 2u);
    EXPECT_EQ(a.calls(), (Calls{"exit", "exit", "enter", "got player"}));
}

TEST(Trigger, ConditionsAreTestedInOrderAndAnyConditionTypeCanBeListed) {
    // The bare base always fails; the stored flag behind it passes but decides nothing.
    Area a(R"("conditions": ["#flag", "#bare"])");
    a.rt.store().setInt("Door", 1);
    // One entry logs one failure even though two conditions are listed, and passing the first is
    // not enough.
    a.visit();
    EXPECT_EQ(a.fails(), 1u);
    EXPECT_EQ(a.calls(), Calls{"exit"});
}

TEST(Trigger, OnlyOneTimeIgnoresLaterEntriesSilentlyButKeepsFiringOnExit) {
    Area a(R"("onlyOneTime": true, "conditions": ["#flag"])");
    a.rt.store().setInt("Door", 1);
    a.visit();
    a.rt.store().setInt("Door", 0);  // a later entry would fail: it is not even tested
    a.visit();
    a.rt.store().setInt("Door", 1);
    // The flag passes again here, yet only an exit is added: the first successful entry has used
    // the trigger up. The three visits give one entry and three exits.
    a.visit();
    EXPECT_EQ(a.fails(), 0u);
    EXPECT_EQ(a.calls(), (Calls{"enter", "got player", "exit", "exit", "exit"}));
}

TEST(Trigger, EachPlayerColliderEnteringIsAnEntryAndEachLeavingFiresOnExit) {
    Area a("", /*twoPlayerColliders=*/true);
    // Entries are not merged by object. Each collider runs OnEnter and OnEnterGO to the end before
    // the next one starts, hence the alternating records.
    a.visit();
    EXPECT_EQ(a.calls(), (Calls{"enter", "got player", "enter", "got player", "exit", "exit"}));
}

TEST(Trigger, AnEmptyOrWrongConditionEntryIsRefusedAtLoad) {
    // The second value names an object that exists but holds only a Tally, so a reference that
    // resolves still needs a condition on its target.
    for (const char* bad : {R"("conditions": [null])", R"("conditions": ["#tally"])"}) {
        test::TestRuntime rt{hooksWithTally(), GEMHOP_BUILT_CONTENT, 1, {}};
        const std::string error = gemhop::test::loadError(*rt, triggerScene(bad));
        // The message has to name both the object and the component, so that a level author can
        // find the faulty entry.
        EXPECT_NE(error.find("object 'area', component Trigger"), std::string::npos)
            << bad << ": " << error;
    }
}

TEST(ConditionStoredFlag, PassesOnlyForAStoredOneUnlessReversed) {
    struct Case {
        const char* stored;
        void (*put)(SettingsStore&);
        bool pass, passReversed;
    };
    // Only the integer 1 passes. Other integers fail, and so does 1.0 stored as a float, so the
    // type of the stored value counts as well as its size. In each row the reversed result is the
    // exact opposite.
    const Case cases[] = {
        {"nothing", [](SettingsStore&) {}, false, true},
        {"1", [](SettingsStore& s) { s.setInt("Door", 1); }, true, false},
        {"0", [](SettingsStore& s) { s.setInt("Door", 0); }, false, true},
        {"2", [](SettingsStore& s) { s.setInt("Door", 2); }, false, true},
        {"-1", [](SettingsStore& s) { s.setInt("Door", -1); }, false, true},
        {"1.0f", [](SettingsStore& s) { s.setFloat("Door", 1.0f); }, false, true},
    };
    for (const Case& c : cases) {
        test::TestRuntime rt{hooksWithTally(), GEMHOP_BUILT_CONTENT, 1, {}};
        rt.load(triggerScene(""));
        // Stored after the scene has loaded and with no frame in between, so Pass must look the
        // value up when it is called.
        c.put(rt.store());
        auto& flag = *rt.object("flag").getComponent<ConditionStoredFlag>();
        EXPECT_EQ(flag.Pass(), c.pass) << c.stored;
        // Changed on the live component; the next call already follows it.
        flag.reverse = true;
        EXPECT_EQ(flag.Pass(), c.passReversed) << c.stored;
    }
}
