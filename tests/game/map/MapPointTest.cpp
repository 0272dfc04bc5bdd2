/*
 * Checks how a map point settles its lock, records and badges when it starts, and how its look
 * follows the lock. A helper fills the store, loads a scene with a single point, runs one frame
 * and returns the result as plain values, so the tests are mostly tables of authored fields and
 * stored keys. The order matters, as the point reads the store at its start. The look is tested in
 * a scene of its own, where the lock is also changed afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "game/map/MapPoint.h"
#include "tests/support/game/GameTestRuntime.h"

using gemhop::MapPoint;

namespace {

// One point with its two badges (inactive, as the map data starts them); `fields` are the
// point's own, written into its component.
std::string pointScene(const std::string& fields) {
    // `fields` goes between two commas, so it needs at least one JSON member and no trailing
    // comma.
    return R"({"objects": [{"id": "point", "components": [{"type": "MapPoint", )" + fields +
           R"(, "gemBadge": "#point/gem", "timeBadge": "#point/time"}],
      "children": [{"id": "gem", "active": false}, {"id": "time", "active": false}]}]})";
}

struct Stored {
    std::string key;
    // The store's own variant type, which lets a case save a key under the wrong type on purpose.
    gh::SettingsStore::Entry::Value value;
};

struct Started {
    bool locked, gemBadge, timeBadge;
    int gems;
    float time;
};

// Every call has its own runtime and store, so cases cannot affect each other. The result is
// copied out because the point is gone when the runtime ends.
Started start(const std::string& fields, const std::vector<Stored>& stored) {
    gemhop::test::GameTestRuntime rt;
    for (const Stored& s : stored) rt.store().set(s.key, s.value);
    rt.load(pointScene(fields));
    rt.frames(1);
    auto* p = rt.object("point").getComponent<MapPoint>();
    return {p->isLocked, rt.object("point/gem").activeSelf(), rt.object("point/time").activeSelf(),
            p->gemsCollected, p->bestTime};
}

}  // namespace

TEST(MapPoint, LockFollowsTheCheckedLevelsUnlockKey) {
    struct Case {
        const char* what;
        std::string fields;
        std::vector<Stored> stored;
        bool locked;
    };
    // Ends in a comma, so a case must add at least one more member behind it.
    const std::string level2 = R"("isLevel": true, "levelToLoad": "Level2", )";
    // A level with a scene to load is open if it checks itself or if the checked level's key holds
    // the integer 1. Otherwise it is locked, whatever the data says: 2, the text "1" and a missing
    // key all lock it. Without levelToCheck it locks too, and a stored "_unlocked" does not open
    // it. Waypoints and levels without a scene keep their authored lock.
    const Case cases[] = {
        {"names itself, fresh store",
         R"("isLevel": true, "isLocked": true,
            "levelToLoad": "Level1", "levelToCheck": "Level1")",
         {},
         false},
        {"self-named match is case-sensitive",
         R"("isLevel": true,
            "levelToLoad": "Level1", "levelToCheck": "level1")",
         {},
         true},
        {"checked level completed",
         level2 + R"("levelToCheck": "Level1")",
         {{"Level1_unlocked", 1}},
         false},
        {"checked level not completed", level2 + R"("levelToCheck": "Level1")", {}, true},
        {"a stored 2 is not 1",
         level2 + R"("levelToCheck": "Level1")",
         {{"Level1_unlocked", 2}},
         true},
        {"unlock key of another type",
         level2 + R"("levelToCheck": "Level1")",
         {{"Level1_unlocked", std::string("1")}},
         true},
        {"no level to check, authored open",
         level2 + R"("isLocked": false)",
         {{"_unlocked", 1}},
         true},
        {"not a level keeps its authored lock",
         R"("isLevel": false, "isLocked": true,
            "levelToLoad": "Level1", "levelToCheck": "Level1")",
         {},
         true},
        {"not a level, authored open", R"("isLevel": false, "levelToCheck": "Level1")", {}, false},
        {"level without a scene keeps its authored lock",
         R"("isLevel": true, "isLocked": false,
            "levelToCheck": "Level1")",
         {},
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(start(c.fields, c.stored).locked, c.locked) << c.what;
}

TEST(MapPoint, RecordsLoadOnlyWhenStoredAndEarnTheBadges) {
    struct Case {
        const char* what;
        int totalGems;
        float targetTime;
        std::vector<Stored> stored;
        Started expected;  // locked is not looked at
    };
    // The gem badge needs gems >= totalGems and the time badge a nonzero time <= targetTime. So 30
    // of 30 earns one and 29 does not; 12.5 against 12.5 earns one and 12.51 does not. A stored
    // gem count replaces the authored 5 even when it is 0 or -1, while a missing key leaves the 5
    // in place.
    const Case cases[] = {
        {"no records, gem target 0", 0, 60, {}, {false, true, false, 5, 0}},
        {"no records, gem target above the authored 5", 6, 60, {}, {false, false, false, 5, 0}},
        {"gems meet the target, time beats it",
         30,
         40,
         {{"Level2_gems", 30}, {"Level2_time", 38.0f}},
         {false, true, true, 30, 38}},
        {"one gem short, time equals the target",
         30,
         12.5f,
         {{"Level2_gems", 29}, {"Level2_time", 12.5f}},
         {false, false, true, 29, 12.5f}},
        {"stored gems 0 replace the authored 5",
         1,
         10,
         {{"Level2_gems", 0}},
         {false, false, false, 0, 0}},
        {"time just over the target",
         0,
         12.5f,
         {{"Level2_time", 12.51f}},
         {false, true, false, 5, 12.51f}},
        {"a stored time of 0 is no record, even against target 0",
         0,
         0,
         {{"Level2_time", 0.0f}},
         {false, true, false, 5, 0}},
        {"negative gems compare signed",
         0,
         10,
         {{"Level2_gems", -1}},
         {false, false, false, -1, 0}},
        {"records of another level are not read",
         0,
         10,
         {{"Level1_gems", 99}, {"Level1_time", 1.0f}},
         {false, true, false, 5, 0}},
    };
    for (const Case& c : cases) {
        // The point loads Level2 but checks Level1, so the last case can tell whether records are
        // read under the wrong name.
        const std::string fields =
            R"("isLevel": true, "levelToLoad": "Level2", "levelToCheck": "Level1",
               "gemsCollected": 5, "totalGems": )" +
            std::to_string(c.totalGems) + R"(, "targetTime": )" + std::to_string(c.targetTime);
        const Started s = start(fields, c.stored);
        EXPECT_EQ(s.gemBadge, c.expected.gemBadge) << c.what;
        EXPECT_EQ(s.timeBadge, c.expected.timeBadge) << c.what;
        EXPECT_EQ(s.gems, c.expected.gems) << c.what;
        EXPECT_FLOAT_EQ(s.time, c.expected.time) << c.what;
    }
}

TEST(MapPoint, AWaypointReadsNothing) {
    // With a gem target of 0 and stored records for its scene, a level would fill in both values
    // and earn the gem badge.
    const Started s = start(R"("isLevel": false, "levelToLoad": "Level2", "totalGems": 0)",
                            {{"Level2_gems", 7}, {"Level2_time", 3.0f}});
    EXPECT_EQ(s.gems, 0);
    EXPECT_FLOAT_EQ(s.time, 0);
    EXPECT_FALSE(s.gemBadge);  // 0 >= 0 would earn it, but a waypoint never looks
    EXPECT_FALSE(s.timeBadge);
}

TEST(MapPointLook, ShowsTheLockDecidedAtStartAndFollowsLaterChanges) {
    gemhop::test::GameTestRuntime rt;
    // The point is authored open, but Level1 has no unlock key, so its start locks it. Seeing the
    // locked look therefore proves that the decided lock is shown and not the authored one.
    rt.load(R"({"objects": [
      {"id": "look", "components": [{"type": "MapPointLook", "point": "#point",
         "openLook": "#look/open", "lockedLook": "#look/locked"}],
       "children": [{"id": "open"}, {"id": "locked"}]},
      {"id": "point", "components": [{"type": "MapPoint", "isLevel": true, "isLocked": false,
         "levelToLoad": "Level2", "levelToCheck": "Level1"}]}]})");
    rt.frames(1);  // the look comes first in the scene, the point's start still counts
    EXPECT_FALSE(rt.object("look/open").activeSelf());
    EXPECT_TRUE(rt.object("look/locked").activeSelf());
    // Changing the field is enough; the look picks it up in the next frame without being told.
    rt.object("point").getComponent<MapPoint>()->isLocked = false;
    rt.frames(1);
    EXPECT_TRUE(rt.object("look/open").activeSelf());
    EXPECT_FALSE(rt.object("look/locked").activeSelf());
}
