// The hub's pieces on a small scene: the gem generator and its panel, the store door with its
// button, an area bought with gems and the store that sells lives for the stored gem total.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/hub/BoxGenerator.h"
#include "game/hub/EnterStoreButton.h"
#include "game/hub/GeneratorPanel.h"
#include "game/hub/StorePanel.h"
#include "game/hub/UnlockArea.h"
#include "game/level/LevelManager.h"
#include "tests/support/game/GameTestRuntime.h"

// A named namespace: the folder's tests are one unity build.
namespace hubtest {

using namespace gh;
using gemhop::BoxGenerator;
using gemhop::DataManager;
using gemhop::EnterStoreButton;
using gemhop::GeneratorPanel;
using gemhop::LevelManager;
using gemhop::StorePanel;
using gemhop::UnlockArea;

constexpr float kDt = 0.125f;  // exact in binary: eight frames make a second

// The strings are JSON fields spliced into hubScene behind a comma, so they take no leading comma
// and must not be empty. Setting one replaces its whole default: an area given as a price alone
// has no OnUnlock list. To keep the default and add a field, append to HubSettings{}.area.
struct HubSettings {
    std::string generator = R"("level": 3, "maxGems": 10)";
    std::string area = R"("costTounlock": 5, "OnUnlock": [
        {"target": "#gate", "call": "SceneObject.SetActive", "args": [false]}])";
    std::string storeButton = R"("timeToFade": 0.5)";
    int gems = 0;  // the level manager's gems at the start
};

// No test expects the default "-", so a label that its component never wrote to cannot pass for a
// correct one.
std::string text(const std::string& id, const std::string& t = "-") {
    return R"({"id": ")" + id + R"(", "components": [{"type": "RectTransform"},
               {"type": "Text", "text": ")" +
           t + R"("}]})";
}

// The trigger areas lie at x = 10 and -10, away from the walker at the origin and the crate at y =
// 5, so neither body is in an area until a test moves it. Both bodies are on the Player layer but
// the walker alone has the Player tag, so the crate shows that the layer is not enough.
std::string hubScene(const HubSettings& s) {
    std::string hearts;
    for (int k = 1; k <= 4; ++k)
        hearts += R"({"id": "h)" + std::to_string(k) +
                  R"(", "components": [{"type": "RectTransform"}, {"type": "Image"}]}, )";
    return R"({"objects": [
  {"id": "level", "components": [{"type": "LevelManager", "timeToRespawn": 1,
     "levelToLoad": "WorldMap", "gemsCollected": )" +
           std::to_string(s.gems) + R"(}]},
  {"id": "hud", "layer": "UI", "components": [{"type": "Canvas"},
     {"type": "UIController", "_heart1": "#hud/h1", "_heart2": "#hud/h2", "_heart3": "#hud/h3",
      "_heart4": "#hud/h4", "_gemText": "#hud/gems", "_lifesText": "#hud/lifes",
      "fadeScreen": "#hud/fade", "fadeSpeed": 2}],
   "children": [)" +
           hearts + text("gems") + ", " + text("lifes") + ", " + text("current", "0") + ", " +
           text("max", "/0") + ", " + text("cost") + ", " + text("unlock", "Locked") + ", " +
           text("price") + ", " + text("total") + ", " + text("stock") + ", " + text("message") +
           R"(,
     {"id": "fade", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
     {"id": "generatorPanel", "components": [{"type": "RectTransform"},
        {"type": "PanelGroup", "alpha": 0, "interactable": false},
        {"type": "CanvasFader", "timeToFade": 0.25}]},
     {"id": "storeButton", "components": [{"type": "RectTransform", "size": [100, 40]},
        {"type": "PanelGroup", "alpha": 0.3}, {"type": "Button"},
        {"type": "EnterStoreButton", "button": "#hud/storeButton", )" +
           s.storeButton + R"(}]}]},
  {"id": "generator", "components": [{"type": "BoxGenerator", "textCurrentGems": "#hud/current",
     "textMaxGems": "#hud/max", )" +
           s.generator + R"(},
     {"type": "GeneratorPanel", "generator": "#generator"}]},
  {"id": "area", "components": [{"type": "UnlockArea", "costText": "#hud/cost",
     "unlockText": "#hud/unlock", )" +
           s.area + R"(}]},
  {"id": "gate"},
  {"id": "store", "components": [{"type": "StorePanel", "lifePrice": 30,
     "priceText": "#hud/price", "gemsText": "#hud/total", "lifesText": "#hud/stock",
     "messageText": "#hud/message"}]},
  {"id": "door", "layer": "Trigger", "position": [10, 0], "components": [
     {"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
     {"type": "StoreDoor", "storeButton": "#hud/storeButton"}]},
  {"id": "generatorArea", "layer": "Trigger", "position": [-10, 0], "components": [
     {"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
     {"type": "GeneratorTrigger", "canvasFader": "#hud/generatorPanel"}]},
  {"id": "walker", "tag": "Player", "layer": "Player", "position": [0, 0], "components": [
     {"type": "RigidBody", "bodyType": "dynamic", "gravityScale": 0},
     {"type": "BoxCollider", "size": [0.8, 1]}]},
  {"id": "crate", "layer": "Player", "position": [0, 5], "components": [
     {"type": "RigidBody", "bodyType": "dynamic", "gravityScale": 0},
     {"type": "BoxCollider", "size": [0.8, 1]}]}]})";
}

// Runs one frame after loading, so a fresh Hub is already 0.125 s old when a test starts counting
// frames.
struct Hub {
    gemhop::test::GameTestRuntime rt;
    explicit Hub(const HubSettings& s = {}) {
        rt.load(hubScene(s), "Hub");
        rt.frames(1, kDt);
    }
    BoxGenerator& generator() { return *rt.object("generator").getComponent<BoxGenerator>(); }
    GeneratorPanel& panel() { return *rt.object("generator").getComponent<GeneratorPanel>(); }
    UnlockArea& area() { return *rt.object("area").getComponent<UnlockArea>(); }
    StorePanel& store() { return *rt.object("store").getComponent<StorePanel>(); }
    EnterStoreButton& storeButton() {
        return *rt.object("hud/storeButton").getComponent<EnterStoreButton>();
    }
    bool buttonOn() { return rt.object("hud/storeButton").getComponent<Button>()->interactable; }
    float buttonAlpha() { return rt.object("hud/storeButton").getComponent<PanelGroup>()->alpha; }
    PanelGroup& generatorPanel() {
        return *rt.object("hud/generatorPanel").getComponent<PanelGroup>();
    }
    std::string label(const std::string& id) {
        return rt.object("hud/" + id).getComponent<Text>()->text;
    }
    // The scene's own gem count, which GeneratorPanel pays into and UnlockArea charges. It is
    // separate from the stored total in DataManager that StorePanel spends. The reference points
    // into the current LevelManager, so it must not be kept beyond this Hub.
    int& gems() { return LevelManager::instance->gemsCollected; }
    // Moves the body in a single jump, so it touches nothing on the way, then runs a frame for the
    // physics to notice the new place.
    void walkTo(const std::string& id, float x, float y) {
        rt.object(id).setPosition({x, y, 0});
        rt.frames(1, kDt);
    }
};

// Uses a bare runtime because Hub's constructor would go on to run a frame on a scene that is
// meant not to load.
void expectLoadFails(const HubSettings& s, const std::string& what) {
    gemhop::test::GameTestRuntime rt;
    const std::string error = gemhop::test::loadError(*rt, hubScene(s));
    EXPECT_NE(error.find(what), std::string::npos) << "expected " << what << ": " << error;
}

// Fullness is tested before a step, not after it: 9 is below 10, so one more step of 3 is made and
// gives 12. From then on 12 is not below 10 and nothing is added.
TEST(BoxGenerator, ProducesItsLevelEverySecondUntilFullAndTheLastStepMayPassTheCapacity) {
    Hub h;  // level 3, capacity 10; one frame has run
    EXPECT_EQ(h.label("current"), "0") << "the labels keep their text until the first step";
    EXPECT_EQ(h.label("max"), "/0");
    for (int expected : {3, 6, 9, 12, 12, 12}) {
        h.rt.frames(8, kDt);
        EXPECT_EQ(h.generator().generatedGems, expected);
    }
    EXPECT_EQ(h.label("current"), "12");
    EXPECT_EQ(h.label("max"), "/10");
}

TEST(BoxGenerator, AFullGeneratorCollectedAfterStandingFullProducesInTheNextFrame) {
    Hub h;
    h.rt.frames(40, kDt);  // full after 4 s, then standing full
    ASSERT_EQ(h.generator().generatedGems, 12);
    EXPECT_GT(h.generator().elapsedTime(), 1) << "its timer runs on while full";
    h.generator().Collect();
    EXPECT_EQ(h.label("current"), "0");
    h.rt.frames(1, kDt);
    EXPECT_EQ(h.generator().generatedGems, 3);
    // The time spent standing full is not saved up: it yields one step of 3, the timer starts
    // again with that step, and the next one comes eight frames later.
    h.rt.frames(7, kDt);
    EXPECT_EQ(h.generator().generatedGems, 3) << "then a second apart again";
    h.rt.frames(1, kDt);
    EXPECT_EQ(h.generator().generatedGems, 6);
}

TEST(BoxGenerator, UpgradesDoubleTheCapacityAndRaiseProductionAndSpin) {
    // Two seconds yield two steps at the final level, so level 2 gives 4, and the spin is 10
    // degrees a second per level. Two upgrades take a capacity of 5 to 10 and then 20. Doubling
    // 1500000000 would give 3000000000, which an int cannot hold, so it stops at INT_MAX. A
    // capacity of 0 counts as full from the start.
    struct Case {
        const char* generator;
        int maxUps, levelUps;
        int capacity, afterTwoSeconds;
        float spinPerSecond;  // degrees
    } cases[] = {
        {R"("level": 1, "maxGems": 0)", 1, 0, 0, 0, 10},  // nothing doubles to nothing
        {R"("level": 1, "maxGems": 10)", 0, 1, 10, 4, 20},
        {R"("level": 2, "maxGems": 5)", 2, 0, 20, 4, 20},
        {R"("level": 1, "maxGems": 1500000000)", 1, 0, INT_MAX, 2, 10},  // held at the int range
    };
    for (const Case& c : cases) {
        Hub h({.generator = c.generator});
        for (int i = 0; i < c.maxUps; ++i) h.generator().MaxUp();
        for (int i = 0; i < c.levelUps; ++i) h.generator().LevelUp();
        EXPECT_EQ(h.generator().maxGems, c.capacity) << c.generator;
        // Read before the first production step, while the scene's own text is still /0. The case
        // with a LevelUp and no MaxUp expects /10, so LevelUp has to rewrite this label as well.
        EXPECT_EQ(h.label("max"), "/" + std::to_string(c.capacity)) << c.generator;
        const float turn = h.rt.object("generator").localRotation().y;
        h.rt.frames(16, kDt);
        EXPECT_EQ(h.generator().generatedGems, c.afterTwoSeconds) << c.generator;
        EXPECT_NEAR(h.rt.object("generator").localRotation().y - turn, 2 * c.spinPerSecond, 1e-3)
            << c.generator;
    }
}

// No further frame runs, so the steps come from the calls themselves: 0, 4, 8. At 8 the capacity
// of 6 is already passed and the third call adds nothing.
TEST(BoxGenerator, GenerateGemMakesOneStepAtOnceButNotPastFull) {
    Hub h({.generator = R"("level": 4, "maxGems": 6)"});
    h.generator().GenerateGem();
    h.generator().GenerateGem();
    h.generator().GenerateGem();
    EXPECT_EQ(h.generator().generatedGems, 8);
    EXPECT_EQ(h.label("current"), "8");
}

// Two seconds at level 3 make 6 gems, and collecting moves them into the scene's count. The level
// upgrade costs 8 and is refused without a charge; the capacity upgrade costs 5, which leaves 6 -
// 5 = 1 and doubles 10 to 20.
TEST(GeneratorPanel, CollectingPaysTheGemsInAndUpgradesChargeTheirPrices) {
    Hub h({.generator = R"("level": 3, "maxGems": 10, "levelUpCost": 8, "maxUpCost": 5)"});
    h.rt.frames(16, kDt);
    h.panel().CollectGems();
    EXPECT_EQ(h.gems(), 6);
    EXPECT_EQ(h.label("gems"), "6") << "the HUD shows it at once";
    EXPECT_EQ(h.generator().generatedGems, 0);

    h.panel().BuyLevelUp();  // 8 > 6: refused
    EXPECT_EQ(h.generator().level, 3);
    EXPECT_EQ(h.gems(), 6);
    h.panel().BuyMaxUp();
    EXPECT_EQ(h.generator().maxGems, 20);
    EXPECT_EQ(h.gems(), 1);
    EXPECT_EQ(h.label("gems"), "1");
}

// The fade takes 0.5 / 0.125 = 4 frames. The fourth enables the button but writes no alpha, so the
// 0.75 of the third stays. A fade of no time writes no alpha either and leaves the scene's 0.3. To
// learn whether the fade-in has ended, look at the Button, not for an alpha of 1.
TEST(EnterStoreButton, CanBePressedOnlyOnceAFadeInHasEnded) {
    {
        Hub h;
        EXPECT_FALSE(h.buttonOn()) << "off before its first frame";
        h.storeButton().FadeIn();
        EXPECT_EQ(h.buttonAlpha(), 0);
        h.rt.frames(3, kDt);
        EXPECT_FLOAT_EQ(h.buttonAlpha(), 0.75f);
        EXPECT_FALSE(h.buttonOn());
        h.rt.frames(1, kDt);
        EXPECT_TRUE(h.buttonOn());
        EXPECT_FLOAT_EQ(h.buttonAlpha(), 0.75f) << "left one step short of 1";
    }
    {
        Hub h({.storeButton = R"("timeToFade": 0)"});
        h.storeButton().FadeIn();
        EXPECT_TRUE(h.buttonOn()) << "a fade of no time: pressable on the call";
        EXPECT_FLOAT_EQ(h.buttonAlpha(), 0.3f) << "and its alpha untouched";
    }
}

TEST(EnterStoreButton, ClickingLogsIt) {
    Hub h;
    h.storeButton().OnClick();
    EXPECT_EQ(h.rt->log().count("Clicou"), 1u);
}

// The player walks into the door's area and out again half way through the fade-in: the
// fade-out runs beside it, ends last, and leaves the button off. The generator's area fades
// its panel the same way; a body that is not the player changes nothing.
TEST(StoreDoor, ThePlayerInTheDoorFadesTheButtonInAndLeavingDuringTheFadeLeavesItOff) {
    Hub h;
    h.walkTo("crate", 10, 0);
    // Together with the frame in walkTo this is more than the four frames a fade takes, so a fade
    // started by the crate would have enabled the button by now.
    h.rt.frames(6, kDt);
    EXPECT_FALSE(h.buttonOn()) << "not the player";
    h.walkTo("crate", 0, 5);

    h.walkTo("walker", 10, 0);
    h.rt.frames(1, kDt);
    EXPECT_GT(h.buttonAlpha(), 0);
    h.walkTo("walker", 0, 0);
    // Eight frames outlast both four-frame fades. Checked earlier, between the end of the fade-in
    // and the end of the fade-out, the button could still be on.
    h.rt.frames(8, kDt);
    EXPECT_FALSE(h.buttonOn());

    h.walkTo("walker", 10, 0);
    h.rt.frames(8, kDt);
    EXPECT_TRUE(h.buttonOn()) << "standing in it to the end";
    h.walkTo("walker", 0, 0);
    h.rt.frames(8, kDt);
    EXPECT_FALSE(h.buttonOn());
}

// This panel fades in 0.25 s, which is two frames, so four are enough for it to reach its exact
// end value of 0 or 1.
TEST(GeneratorTrigger, ThePlayerAtTheGeneratorFadesItsPanelInAndOut) {
    Hub h;
    h.walkTo("crate", -10, 0);
    h.rt.frames(4, kDt);
    EXPECT_EQ(h.generatorPanel().alpha, 0) << "not the player";
    h.walkTo("walker", -10, 0);
    h.rt.frames(4, kDt);
    EXPECT_EQ(h.generatorPanel().alpha, 1);
    EXPECT_TRUE(h.generatorPanel().interactable);
    h.walkTo("walker", 0, 0);
    h.rt.frames(4, kDt);
    EXPECT_EQ(h.generatorPanel().alpha, 0);
    EXPECT_FALSE(h.generatorPanel().interactable);
}

TEST(UnlockArea, ShowsItsPriceAndIsBoughtWithTheScenesGemsAsOftenAsItIsAsked) {
    // Here opened means that the OnUnlock list ran and switched the gate off. Without such a list
    // nothing is charged, even with 9 gems in hand. An area authored as unlocked refuses too, and
    // its label keeps the scene's Locked. A price of 0 goes through with 0 gems because holding
    // exactly the price is enough.
    struct Case {
        const char* what;
        std::string area;
        int gems;
        int gemsAfter;
        bool opened;
    } cases[] = {
        {"exactly the price", HubSettings{}.area, 5, 0, true},
        {"more than the price", HubSettings{}.area, 7, 2, true},
        {"one short", HubSettings{}.area, 4, 4, false},
        {"nothing to buy", R"("costTounlock": 5)", 9, 9, false},
        {"authored unlocked", HubSettings{}.area + R"(, "isUnlocked": true)", 9, 9, false},
        {"free", R"("costTounlock": 0, "OnUnlock": [
            {"target": "#gate", "call": "SceneObject.SetActive", "args": [false]}])",
         0, 0, true},
    };
    for (const Case& c : cases) {
        Hub h({.area = c.area, .gems = c.gems});
        EXPECT_EQ(h.label("cost"), std::to_string(h.area().costTounlock)) << c.what;
        h.area().TryToUnlock();
        EXPECT_EQ(h.gems(), c.gemsAfter) << c.what;
        EXPECT_EQ(h.label("gems"), std::to_string(c.gemsAfter)) << c.what;
        EXPECT_EQ(!h.rt.object("gate").activeSelf(), c.opened) << c.what;
        EXPECT_EQ(h.label("unlock"), c.opened ? "Unlocked" : "Locked") << c.what;
    }

    // Unlike an authored isUnlocked, a purchase does not block the next one: 12 - 5 - 5 leaves 2.
    Hub again({.gems = 12});
    again.area().TryToUnlock();
    again.area().TryToUnlock();
    EXPECT_EQ(again.gems(), 2) << "it stores nothing and charges every time";
}

// A purchase subtracts the price, so buying at -5 would hand out 5 gems.
TEST(UnlockArea, ANegativePriceIsRefusedAtLoad) {
    expectLoadFails({.area = R"("costTounlock": -5)"},
                    "object 'area', component UnlockArea: costTounlock must not be negative");
}

// At a price of 30, 75 gems leave 45, 30 leave 0, and 29 are refused with nothing changed. At
// INT_MAX lives the sale still goes through and takes its 30 gems, while the number of lives stays
// put instead of overflowing.
TEST(StorePanel, ALifeCostsExactlyItsPriceFromTheStoredGemsInOneGo) {
    struct Case {
        int gems, lifes;
        int gemsAfter, lifesAfter;
        const char* message;
    } cases[] = {
        {75, 2, 45, 3, StorePanel::kThanks},
        {30, 0, 0, 1, StorePanel::kThanks},
        {29, 2, 29, 2, StorePanel::kRefusal},
        {40, INT_MAX, 10, INT_MAX, StorePanel::kThanks},  // lives held at the int range
    };
    for (const Case& c : cases) {
        Hub h;
        DataManager::SetGemsCount(c.gems);
        DataManager::SetLifesCount(c.lifes);
        // The totals were stored after the scene had loaded and run its frame, so the panel has to
        // be told to read them again.
        h.store().Refresh();
        EXPECT_EQ(h.label("price"), "30");
        EXPECT_EQ(h.label("total"), std::to_string(c.gems));
        h.store().BuyLife();
        EXPECT_EQ(DataManager::GetGemsCount(), c.gemsAfter) << c.gems;
        EXPECT_EQ(DataManager::GetLifesCount(), c.lifesAfter) << c.gems;
        EXPECT_EQ(h.label("total"), std::to_string(c.gemsAfter)) << c.gems;
        EXPECT_EQ(h.label("stock"), std::to_string(c.lifesAfter)) << c.gems;
        // Compares pointers, not text, which works because the table holds kThanks itself. A
        // literal with the same words need not have the same address, and the HUD check would then
        // be skipped silently.
        if (c.message == StorePanel::kThanks) {
            EXPECT_EQ(h.label("lifes"), std::to_string(c.lifesAfter)) << "the HUD's lives";
        }
        EXPECT_EQ(h.label("message"), c.message) << c.gems;
    }
}

}  // namespace hubtest
