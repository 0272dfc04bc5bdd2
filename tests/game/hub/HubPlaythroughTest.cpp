// Gem Village as it ships, played with content/scripts/hub.txt: two villagers' greetings page
// through and release the player, the generator produces, is collected and upgraded, a life is
// bought in the store, the tunnel is bought with exactly its price and walked through, and the door
// leads back to the map with the gems that are left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/core/LevelRecords.h"
#include "game/hub/BoxGenerator.h"
#include "game/level/LevelManager.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/GameTestRuntime.h"

namespace hubplay {

using gemhop::BoxGenerator;
using gemhop::LevelManager;
using gemhop::PlayerController;
namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60;

struct Play {
    gemhop::test::GameTestRuntime rt;
    int frame = 0;
    explicit Play(fs::path script = fs::path(GEMHOP_BUILT_CONTENT) / "scripts" / "hub.txt")
        : rt(GEMHOP_BUILT_CONTENT, 1, script) {
        gemhop::LevelRecords::startNewGame(rt.store());
        rt.store().setInt("Gems", 40);
        rt.store().setInt("Lifes", 2);
        rt.loadContentScene("Hub");
    }
    void runTo(double seconds) {
        while (frame * double(kDt) < seconds - 1e-9) {
            rt.frames(1, kDt);
            ++frame;
        }
    }
    BoxGenerator& generator() { return *rt.object("generator/box").getComponent<BoxGenerator>(); }
    int gems() { return LevelManager::instance->gemsCollected; }
    float playerX() { return PlayerController::instance->object().position().x; }
    std::string label(const std::string& path) {
        return rt.object(path).getComponent<gh::Text>()->text;
    }
};

TEST(HubPlaythrough, GeneratorStoreAndTunnelThenBackToTheMap) {
    Play p;
    p.runTo(0.7);
    EXPECT_TRUE(PlayerController::instance->stopInput) << "Bramble's greeting holds the player";
    EXPECT_LT(p.playerX(), 9);
    p.runTo(1.3);
    EXPECT_FALSE(PlayerController::instance->stopInput) << "released after the third page";
    p.runTo(11.45);
    EXPECT_NEAR(p.playerX(), 13.5, 2) << "at the generator";
    EXPECT_EQ(p.generator().generatedGems, 10) << "full at its capacity";
    p.runTo(11.7);
    EXPECT_EQ(p.gems(), 10) << "collected into the scene's gems";
    EXPECT_EQ(p.label("canvas/hud/gems/count"), "10");
    p.runTo(12.2);
    EXPECT_EQ(p.generator().level, 1) << "Faster costs 12: refused";
    EXPECT_EQ(p.generator().maxGems, 20);
    EXPECT_EQ(p.gems(), 2) << "Bigger cost 8";
    EXPECT_EQ(p.label("generator/ui/panel/max"), "/20");
    p.runTo(23.2);
    // Full since 10 s, the generator made its next gem in the frame after the collect, then one
    // a second.
    EXPECT_EQ(p.gems(), 2 + 12);

    p.runTo(25.9);
    EXPECT_NEAR(p.playerX(), 20.75, 1) << "at the store's door";
    EXPECT_TRUE(PlayerController::instance->stopInput) << "standing still in the store";
    p.runTo(26.2);
    EXPECT_EQ(p.rt.store().getInt("Gems"), 10) << "one life for exactly 30 of the stored gems";
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 3);
    EXPECT_EQ(p.label("canvas/hud/lives/count"), "3");
    EXPECT_EQ(p.label("store/ui/panel/gems"), "10");
    p.runTo(26.7);
    EXPECT_EQ(p.rt.store().getInt("Gems"), 10) << "the second is refused";
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 3);
    EXPECT_EQ(p.label("store/ui/panel/message"), "Not enough gems.");

    p.runTo(28);
    EXPECT_TRUE(PlayerController::instance->stopInput) << "Fennel's greeting";
    p.runTo(30.25);
    EXPECT_FALSE(PlayerController::instance->stopInput);
    EXPECT_LT(p.playerX(), 30) << "stopped by the tunnel's gate";
    p.runTo(30.5);
    EXPECT_EQ(p.gems(), 14 - 6) << "the tunnel costs exactly its price";
    EXPECT_EQ(p.label("shortcut/ui/panel/status"), "Unlocked");
    p.runTo(33.7);
    EXPECT_GT(p.playerX(), 36) << "through the tunnel";

    int left = -1;
    while (p.frame * double(kDt) < 45 && left < 0) {
        p.runTo((p.frame + 1) * double(kDt));
        if (LevelManager::instance->levelWon()) left = p.gems();
    }
    ASSERT_GE(left, 0) << "back at the door; the player is at x " << p.playerX();
    p.runTo(p.frame * double(kDt) + 5);
    EXPECT_EQ(p.rt.scene().name(), "WorldMap");
    EXPECT_EQ(p.rt.store().getInt("Gems"), 10 + left) << "what is left joins the total";
    EXPECT_EQ(p.rt.store().getString("CurrentLevel"), "Hub");
}

// From a keyboard: Enter pages the greeting, C and B work the generator, E opens the store at
// its door and Escape closes it again without pausing the game.
TEST(HubPlaythrough, TheKeysWorkTheGreetingTheGeneratorAndTheStore) {
    const fs::path script = fs::path(::testing::TempDir()) / "hub-keys.input";
    std::ofstream(script) << "0 joystick 1\n0.8 key Return\n1.0 key Return\n1.2 key Return\n"
                             "1.95 joystick 0\n11.5 key C\n12 key B\n"
                             "12.5 joystick 1\n13.55 joystick 0\n14.5 key E\n15 key Escape\n";
    Play p(script);
    p.runTo(1.4);
    EXPECT_FALSE(PlayerController::instance->stopInput) << "the greeting paged through";
    p.runTo(11.7);
    EXPECT_EQ(p.gems(), 10);
    p.runTo(12.2);
    EXPECT_EQ(p.generator().maxGems, 20);
    EXPECT_EQ(p.gems(), 2);
    auto& panel = *p.rt.object("store/ui/panel").getComponent<gh::PanelGroup>();
    p.runTo(14.9);
    EXPECT_NEAR(p.playerX(), 20.75, 1);
    EXPECT_EQ(panel.alpha, 1) << "the store opened";
    EXPECT_TRUE(PlayerController::instance->stopInput);
    p.runTo(15.5);
    EXPECT_EQ(panel.alpha, 0) << "and closed";
    EXPECT_FALSE(PlayerController::instance->stopInput);
    EXPECT_EQ(p.rt->timeScale(), 1) << "Escape closed the store, not the level";
}

// The village's point on the world map opens once Level2 is done; the marker walks there from
// Level1's point and goes in.
TEST(HubPlaythrough, TheMapsVillagePointLeadsIntoTheHub) {
    const fs::path script = fs::path(::testing::TempDir()) / "hub-map.input";
    std::ofstream(script) << "1 press #controls/right\n3 press #controls/right\n"
                             "5 press #controls/go\n";
    gemhop::test::GameTestRuntime rt(GEMHOP_BUILT_CONTENT, 1, script);
    gemhop::LevelRecords::startNewGame(rt.store());
    gemhop::LevelRecords::recordCompletion(rt.store(), "Level2", 20, 70);
    gemhop::LevelRecords::recordCompletion(rt.store(), "Level1", 12, 40);
    rt.loadContentScene("WorldMap");
    for (int i = 0; i < 60 * 10 && rt.scene().name() != "Hub"; ++i) rt.frames(1, kDt);
    EXPECT_EQ(rt.scene().name(), "Hub");
}

}  // namespace hubplay
