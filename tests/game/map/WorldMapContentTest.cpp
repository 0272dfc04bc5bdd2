/*
 * Checks the built WorldMap scene against progress prepared in the store: which points are open,
 * which badges show, how the marker walks, and what the go button does without lives. Each test
 * writes its records first and opens the scene afterwards, because the map takes its state from
 * the store as it starts. From then on the tests act through Input, and read the outcome from the
 * map points, the labels, the sounds played and the name of the current scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ads/LocalAdsService.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/LevelRecords.h"
#include "game/map/MapPoint.h"
#include "game/map/PlayerLevelSelect.h"
#include "tests/support/game/GameTestRuntime.h"

using gemhop::DataManager;
using gemhop::LevelRecords;
using gemhop::MapPoint;
using gemhop::PlayerLevelSelect;

namespace {

// The real WorldMap scene on the built content.
struct WorldMapScene {
    gemhop::test::GameTestRuntime rt;
    gh::Input& input() { return *rt->service<gh::Input>(); }
    // Kept apart from construction so that a test can fill the store in between. The 60 frames
    // give the map a second to settle before anything is read or pressed.
    void open() {
        rt.loadContentScene("WorldMap");
        rt.frames(60);
    }
    MapPoint* point(const std::string& id) { return rt.object(id).getComponent<MapPoint>(); }
    MapPoint* current() {
        return rt.object("marker").getComponent<PlayerLevelSelect>()->currentPoint.get();
    }
    bool on(const std::string& path) { return rt.object(path).activeInHierarchy(); }
    const std::string& text(const std::string& path) {
        return rt.object(path).getComponent<gh::Text>()->text;
    }
    // Searches every sound recorded since the runtime began, so it tells that a source has played,
    // but not when or how often.
    bool played(const std::string& source) {
        for (const gh::PlayRecord& p : rt->service<gh::AudioService>()->plays())
            if (p.object == source) return true;
        return false;
    }
};

}  // namespace

TEST(WorldMapContent, PointsOpenAndEarnBadgesAsTheLevelsAreCompleted) {
    struct Completion {
        const char* scene;
        int gems;
        float time;
    };
    struct Case {
        const char* what;
        std::vector<Completion> done;
        bool level2Open, hubOpen;
        const char* markerOn;
        std::vector<std::string> badgesOn;  // of all four badges of the two levels
    };
    // The two badges of a level are earned separately. Level1 in 40 s beats its target, but 12
    // gems are too few, so only the time badge shows; Level2 with 39 gems has them all, but 80 s
    // is too slow, so only the gem badge does. Completing a level opens the next point: Level1
    // opens level2, and Level2 opens the hub.
    const Case cases[] = {
        {"a new game", {}, false, false, "level1", {}},
        {"Level1 finished under its target time with too few gems",
         {{"Level1", 12, 40}},
         true,
         false,
         "level1",
         {"level1/timeBadge"}},
        {"then Level2 with every gem but slowly",
         {{"Level1", 12, 40}, {"Level2", 39, 80}},
         true,
         true,
         "level2",
         {"level1/timeBadge", "level2/gemBadge"}},
    };
    const char* badges[] = {"level1/gemBadge", "level1/timeBadge", "level2/gemBadge",
                            "level2/timeBadge"};
    for (const Case& c : cases) {
        WorldMapScene m;
        // Starts each case from the same progress, including the 4 lives checked at the end of the
        // loop. It has to come before the completions, which build on it.
        LevelRecords::startNewGame(m.rt.store());
        for (const Completion& d : c.done)
            LevelRecords::recordCompletion(m.rt.store(), d.scene, d.gems, d.time);
        m.open();
        EXPECT_FALSE(m.point("level1")->isLocked) << c.what;
        EXPECT_EQ(!m.point("level2")->isLocked, c.level2Open) << c.what;
        EXPECT_EQ(!m.point("hub")->isLocked, c.hubOpen) << c.what;
        EXPECT_EQ(m.on("level2/locked"), !c.level2Open) << c.what;
        EXPECT_EQ(m.on("level2/open"), c.level2Open) << c.what;
        EXPECT_EQ(m.on("hub/locked"), !c.hubOpen) << c.what;
        EXPECT_EQ(m.current(), m.point(c.markerOn)) << c.what;
        // Goes through all four badges and not only the expected ones, so a badge shown without
        // being earned fails too.
        for (const char* b : badges) {
            const bool expected =
                std::find(c.badgesOn.begin(), c.badgesOn.end(), b) != c.badgesOn.end();
            EXPECT_EQ(m.on(b), expected) << c.what << ": " << b;
        }
        EXPECT_EQ(m.text("mapCanvas/counts/lives/count"), "4") << c.what;
    }
}

TEST(WorldMapContent, WalkToTheNextLevelAndEnterIt) {
    WorldMapScene m;
    LevelRecords::startNewGame(m.rt.store());
    // 52.25 has an exact float value, so the two decimals on the panel cannot differ by rounding.
    LevelRecords::recordCompletion(m.rt.store(), "Level1", 7, 52.25f);
    m.open();
    ASSERT_EQ(m.current(), m.point("level1"));
    EXPECT_TRUE(m.on("mapCanvas/info"));
    EXPECT_EQ(m.text("mapCanvas/info/name"), "Green Meadow");
    EXPECT_EQ(m.text("mapCanvas/info/found"), "Found: 7");
    EXPECT_EQ(m.text("mapCanvas/info/best"), "Best: 52.25s");
    EXPECT_EQ(m.text("mapCanvas/counts/gems/count"), "7");

    // Right and up together: along the road to the fork, and up it, in one go.
    m.input().setAxis("Horizontal", 1);
    m.input().setAxis("Vertical", 1);
    m.rt.frames(1);
    m.input().releaseAll();
    // After one frame the current point is already level2, two roads away: the fork was passed in
    // the same step because up was held as well.
    EXPECT_EQ(m.current(), m.point("level2"));
    EXPECT_TRUE(m.played("#audio/sfx5"));
    // The panel is read only after 90 frames, when the walk is over. Level2 has no completion yet,
    // so its best time shows dashes.
    m.rt.frames(90);
    EXPECT_EQ(m.text("mapCanvas/info/name"), "Windy Cliffs");
    EXPECT_EQ(m.text("mapCanvas/info/best"), "Best: ----");
    m.input().injectKeyDown("Return");
    m.rt.frames(2);
    EXPECT_TRUE(m.played("#audio/sfx4"));
    // The sound comes at once, but the level is entered later, so the scene name is checked only
    // after another 90 frames.
    m.rt.frames(90);
    EXPECT_EQ(m.rt.scene().name(), "Level2");
}

TEST(WorldMapContent, WithNoLivesTheGoButtonOffersAnAdvertisementThatRefillsThem) {
    WorldMapScene m;
    LevelRecords::startNewGame(m.rt.store());
    // Set after startNewGame, which would put the lives back to 4, and before the scene opens, so
    // that the counter shows 0 from the start.
    DataManager::SetLifesCount(0);
    m.open();
    auto* ads = dynamic_cast<gh::LocalAdsService*>(m.rt->service<gh::AdsService>());
    ads->setTiming({/*slowLoad*/ 1.0f, /*ad*/ 2.0f, /*skipAfter*/ 1.0f});
    EXPECT_EQ(m.text("mapCanvas/counts/lives/count"), "0");
    m.input().requestWidgetPress("#controls/go");
    m.rt.frames(3);
    ASSERT_TRUE(m.on("mapCanvas/moreLifesOffer/panel"));
    m.input().requestWidgetPress("#mapCanvas/moreLifesOffer/panel/watch");
    // 200 frames are about 3.3 s, enough for the advertisement of 2 s and the reward that follows
    // it.
    m.rt.frames(200);
    EXPECT_EQ(ads->shows(), 1);
    EXPECT_EQ(DataManager::GetLifesCount(), 3);
    // CanvasMoreLifes does not close its panel after a reward, and the counter changes only when
    // told to. Both happening here shows that the scene's own wiring reacts to the finished
    // advertisement.
    EXPECT_FALSE(m.on("mapCanvas/moreLifesOffer/panel"));
    EXPECT_EQ(m.text("mapCanvas/counts/lives/count"), "3");
    EXPECT_EQ(m.rt.scene().name(), "WorldMap");
    // The same button as before, but with 3 lives it enters the level instead of opening the
    // offer. The reward alone must not do so, hence the check that the map is still the current
    // scene.
    m.input().requestWidgetPress("#controls/go");
    m.rt.frames(90);
    EXPECT_EQ(m.rt.scene().name(), "Level1");
}
