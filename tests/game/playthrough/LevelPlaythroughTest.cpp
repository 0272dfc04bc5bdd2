// Both levels as they ship, played from start to end with the input scripts of
// content/scripts/: the checkpoints, a death in a pit and its respawn, the last life and the
// more-lives offer with its advertisement, and what a completed run leaves in the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/ads/LocalAdsService.h"
#include "engine/core/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"
#include "game/core/LevelRecords.h"
#include "game/level/CheckpointController.h"
#include "game/level/LevelManager.h"
#include "game/level/UIController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "tests/support/game/LevelRun.h"

using namespace gh;
using gemhop::CheckpointController;
using gemhop::LevelManager;
using gemhop::PlayerHealth;
namespace fs = std::filesystem;

namespace playthrough {

constexpr float kDt = 1.0f / 60;

// Level1 opens with Bramble's welcome, which holds the player until its four pages are pressed
// through: a script of a test's own starts with these presses (the shipped route does the
// same), and its player sets off kWelcome later than it would without them.
const std::string kWelcomePresses =
    "0.35 press #canvas/welcome/frame/nextFrame/next\n"
    "0.45 press #canvas/welcome/frame/nextFrame/next\n"
    "0.55 press #canvas/welcome/frame/nextFrame/next\n"
    "0.65 press #canvas/welcome/frame/nextFrame/next\n";
constexpr double kWelcome = 40 * double(kDt);

std::string at(double seconds, const std::string& event) {
    std::ostringstream line;
    line << seconds << " " << event << "\n";
    return line.str();
}

std::string readScript(const std::string& name) {
    return gemhop::test::readBuiltScript(name);
}

using gemhop::test::scriptPart;

// A level of the built content after a new game, with a script playing from its first frame.
struct Play : gemhop::test::LevelRun {
    Play(const std::string& level, const std::string& script, int lives = 4)
        : LevelRun(gemhop::test::writeTestScript("playthrough", script)) {
        rt.store().setInt("Lifes", lives);
        start(level);
    }
    const std::string& scene() { return rt.scene().name(); }
    std::set<std::string> keys() {
        std::set<std::string> out;
        for (const SettingsStore::Entry& e : rt.store().entries()) out.insert(e.key);
        return out;
    }
    float fadeSpeed() { return gemhop::UIController::instance->fadeSpeed; }
};

}  // namespace playthrough

using playthrough::at;
using playthrough::Play;
using playthrough::readScript;
using playthrough::scriptPart;

// The route of the shipped script: every checkpoint lights in turn, the double jump is taken
// on the way, and the victory writes exactly the keys of a first completion before the map.
TEST(Playthrough, Level1ScriptFinishesTheLevelAndAFirstCompletionWritesItsKeys) {
    Play p("Level1", readScript("level1.txt"));
    const Vec3 start = p.player().position();
    p.step();
    EXPECT_EQ(CheckpointController::instance->spawnPoint, start) << "the start, until one lights";
    std::vector<std::string> lit;
    const double won = p.runUntil(60, [&] {
        const Vec3 spawn = CheckpointController::instance->spawnPoint;
        for (const char* cp : {"checkpoint1", "checkpoint2", "checkpoint3"})
            if (spawn == p.rt.object(cp).position() && (lit.empty() || lit.back() != cp))
                lit.push_back(cp);
        return LevelManager::instance->levelWon();
    });
    ASSERT_GT(won, 0) << "reached the exit; the player is at x " << p.player().position().x;
    EXPECT_EQ(lit, (std::vector<std::string>{"checkpoint1", "checkpoint2", "checkpoint3"}));
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 4) << "no death on the way";
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth)
        << "clear of the thorns";
    EXPECT_TRUE(gemhop::DataManager::GetEnabledDoubleJump());
    const int gems = LevelManager::instance->gemsCollected;
    EXPECT_GE(gems, 15) << "the route passes most gems";

    const float fade = p.fadeSpeed();
    const double loaded = p.runUntil(won + 8, [&] { return p.scene() == "WorldMap"; });
    ASSERT_GT(loaded, 0) << "victory loads levelToLoad";
    EXPECT_EQ(p.keys(), (std::set<std::string>{"Gems", "Lifes", "DoubleJump", "Level1_unlocked",
                                               "CurrentLevel", "Level1_gems", "Level1_time"}));
    EXPECT_EQ(p.rt.store().getInt("Level1_unlocked"), 1);
    EXPECT_EQ(p.rt.store().getString("CurrentLevel"), "Level1");
    EXPECT_EQ(p.rt.store().getInt("Level1_gems"), gems);
    EXPECT_EQ(p.rt.store().getInt("Gems"), gems);
    EXPECT_NEAR(p.rt.store().getFloat("Level1_time"), won + 3.4 + 1 / fade + 0.2,
                2 * playthrough::kDt);
}

// Two runs on one store: the first takes the two gems of the first plank; the second passes
// under it and dawdles before the exit, so its gems and time are both worse. (The shipped
// route waits a round of platformA and of platformB longer than it would without the welcome.)
TEST(Playthrough, Level1SecondSlowerRunWithFewerGemsKeepsTheRecordsAndAddsItsGems) {
    const std::string route = readScript("level1.txt");
    constexpr double kSecond = 60;  // the second run starts here
    constexpr double kPlank = 2 + playthrough::kWelcome, kDawdle = 33 + 9.25;
    const std::string script =
        scriptPart(route, 0, kPlank) + at(kPlank, "jump") + scriptPart(route, kPlank, 1e9) +
        at(kSecond, "release-all") + scriptPart(route, 0, kDawdle, kSecond) +
        at(kSecond + kDawdle, "joystick 0") + at(kSecond + kDawdle + 3, "joystick 1");
    Play p("Level1", script);
    ASSERT_GT(p.runUntil(kSecond - 1, [&] { return p.scene() == "WorldMap"; }), 0);
    const int firstGems = p.rt.store().getInt("Level1_gems");
    const float firstTime = p.rt.store().getFloat("Level1_time");
    p.runTo(kSecond);
    p.rt.loadContentScene("Level1");
    const double won = p.runUntil(kSecond + 70, [&] { return LevelManager::instance->levelWon(); });
    ASSERT_GT(won, 0) << "the player is at x " << p.player().position().x;
    const int secondGems = LevelManager::instance->gemsCollected;
    EXPECT_LT(secondGems, firstGems);
    ASSERT_GT(p.runUntil(won + 8, [&] { return p.scene() == "WorldMap"; }), 0);
    EXPECT_EQ(p.rt.store().getInt("Level1_gems"), firstGems);
    EXPECT_EQ(p.rt.store().getFloat("Level1_time"), firstTime);
    EXPECT_EQ(p.rt.store().getInt("Gems"), firstGems + secondGems);
    EXPECT_EQ(p.rt.store().getString("CurrentLevel"), "Level1");
    EXPECT_EQ(p.rt.store().getInt("Level1_unlocked"), 1);
}

// Through the thorns instead of over them (one heart lost), past the first checkpoint and
// straight into the third pit: the player reappears at the checkpoint, healed.
TEST(Playthrough, Level1DeathInAPitRespawnsAtTheCheckpointWithFullHealth) {
    constexpr double kRound = 7.2;  // the route's wait for platformA
    Play p("Level1", scriptPart(readScript("level1.txt"), 0, 11 + kRound));
    PlayerHealth& health = *PlayerHealth::instance;
    const double hurt =
        p.runUntil(13 + kRound, [&] { return health.currentHealth < health.maxHealth; });
    ASSERT_GT(hurt, 0) << "the thorns hurt";
    EXPECT_EQ(health.currentHealth, health.maxHealth - 1);
    EXPECT_EQ(CheckpointController::instance->spawnPoint, p.rt.object("checkpoint1").position());
    const double died = p.runUntil(16 + kRound, [&] { return !p.player().activeSelf(); });
    ASSERT_GT(died, 0) << "fell into the pit";
    EXPECT_LT(p.player().position().x, p.rt.object("checkpoint2").position().x);
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 3);
    const double back = p.runUntil(died + 5, [&] { return p.player().activeSelf(); });
    EXPECT_NEAR(back - died, LevelManager::instance->timeToRespawn + 0.2, 1.5 * playthrough::kDt);
    EXPECT_EQ(p.player().position(), p.rt.object("checkpoint1").position());
    EXPECT_EQ(health.currentHealth, health.maxHealth);
}

// Level2 with no double jump stored: its own pickup at the start grants it.
TEST(Playthrough, Level2ScriptFinishesTheLevelAndLoadsTheMap) {
    Play p("Level2", readScript("level2.txt"));
    const double won = p.runUntil(90, [&] { return LevelManager::instance->levelWon(); });
    ASSERT_GT(won, 0) << "reached the exit; the player is at x " << p.player().position().x;
    EXPECT_EQ(p.rt.store().getInt("Lifes"), 4) << "no death on the way";
    EXPECT_EQ(PlayerHealth::instance->currentHealth, PlayerHealth::instance->maxHealth)
        << "clear of the thorns, the bees and the blobs";
    for (const char* blob : {"walker1", "walker2", "walker3"})
        EXPECT_FALSE(p.rt.object(blob).activeSelf()) << blob << " is stomped on the way";
    const int gems = LevelManager::instance->gemsCollected;
    EXPECT_GE(gems, 25);
    ASSERT_GT(p.runUntil(won + 8, [&] { return p.scene() == "WorldMap"; }), 0);
    EXPECT_EQ(p.rt.store().getInt("Level2_gems"), gems);
    EXPECT_EQ(p.rt.store().getString("CurrentLevel"), "Level2");
}

// The last life lost in the first pit opens the offer; what the player does there decides the
// rest. A watched advertisement pays amountOnFullAd, a skipped one amountOnSkipAd, and either
// brings the player back at the start; a failed one changes nothing but the log; turning the
// offer down loses the level, back to the map with nothing written.
TEST(Playthrough, TheLastLifeLostOpensTheOfferAndItsAnswerDecidesWhatFollows) {
    using Mode = LocalAdsService::Mode;
    const std::string offer = "canvas/moreLifesOffer";
    struct Case {
        const char* name;
        Mode mode;
        const char* button;  // the offer's button pressed at 6 s
        bool skip;           // the advertisement skipped as soon as it allows
        int lives;           // stored lives afterwards
        bool open;           // the offer still open
        bool respawned;      // the player back at the spawn point
        bool lost;           // the level lost: the map loads
        const char* log;
    } cases[] = {
        {"watched", Mode::Ready, "watch", false, 3, false, true, false, ""},
        {"skipped", Mode::Ready, "watch", true, 1, false, true, false, ""},
        {"failed", Mode::Fail, "watch", false, 0, true, false, false, "Erro ao executar Ad"},
        {"declined", Mode::Ready, "cancel", false, 0, false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr double w = playthrough::kWelcome;
        Play p("Level1",
               "0 joystick 1\n" + playthrough::kWelcomePresses +
                   playthrough::at(5 + w, "release-all") +
                   playthrough::at(6 + w, "press #" + offer + "/panel/" + c.button),
               1);
        auto* ads = dynamic_cast<LocalAdsService*>(p.rt->service<AdsService>());
        ASSERT_NE(ads, nullptr);
        ads->setTiming({/*slowLoad*/ 1, /*ad*/ 3, /*skipAfter*/ 1});
        ads->setMode(c.mode);
        SceneObject& panel = p.rt.object(offer + "/panel");
        p.step();
        EXPECT_FALSE(panel.activeSelf()) << "hidden until needed";

        ASSERT_GT(p.runUntil(5 + w, [&] { return panel.activeSelf(); }), 0)
            << "the first pit took the last life";
        EXPECT_EQ(p.rt.store().getInt("Lifes"), 0);
        EXPECT_TRUE(p.player().activeSelf()) << "the level goes on behind the offer";

        p.runTo(6.1 + w);
        if (c.skip) {
            ASSERT_GT(p.runUntil(8 + w, [&] { return ads->canSkip(); }), 0);
            ads->skip();
        }
        const double closed = p.runUntil(12 + w, [&] { return !panel.activeSelf(); });
        EXPECT_EQ(closed < 0, c.open);
        // A respawn hides the player at once and shows it at the spawn point after the fade.
        const double hidden = p.runUntil(p.now() + 0.5, [&] { return !p.player().activeSelf(); });
        EXPECT_EQ(hidden > 0, c.respawned);
        if (c.respawned) {
            const double shown = p.runUntil(16 + w, [&] { return p.player().activeSelf(); });
            EXPECT_NEAR(shown - hidden, LevelManager::instance->timeToRespawn + 0.2,
                        1.5 * playthrough::kDt);
            EXPECT_EQ(p.player().position(), CheckpointController::instance->spawnPoint);
        }
        EXPECT_EQ(p.rt.store().getInt("Lifes"), c.lives);
        EXPECT_EQ(panel.activeSelf(), c.open);
        EXPECT_TRUE(p.rt->log().contains(c.log));
        EXPECT_EQ(p.runUntil(16 + w, [&] { return p.scene() == "WorldMap"; }) > 0, c.lost);
        EXPECT_EQ(p.keys(), (std::set<std::string>{"Gems", "Lifes"})) << "no records";
    }
}
