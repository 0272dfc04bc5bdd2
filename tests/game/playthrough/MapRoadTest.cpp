// The world map as a player meets it: one road of levels, each opened by the one before, and
// badges a run can earn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/level/Pickup.h"
#include "game/map/MapPoint.h"
#include "tests/support/game/GameTestRuntime.h"

using gemhop::MapPoint;

namespace {

struct Point {
    std::string levelToCheck;
    int totalGems;
    float targetTime;
};

// The map's level points by the scene they load; the hub is a side door, not a step of the road.
std::map<std::string, Point> levelPoints(gemhop::test::GameTestRuntime& rt) {
    rt.loadContentScene("WorldMap");
    std::map<std::string, Point> out;
    for (const MapPoint* p : rt.scene().findAll<MapPoint>(true))
        if (p->isLevel && !p->levelToLoad.empty() && p->levelToLoad != "Hub")
            out[p->levelToLoad] = {p->levelToCheck, p->totalGems, p->targetTime};
    return out;
}

}  // namespace

// A completion opens at most one level, so the difficulty climbs in one order and no level is
// skipped; the road starts at the level that opens itself and passes every level on the map.
TEST(MapRoad, EachLevelOpensTheNextInOneChainFromTheFirst) {
    gemhop::test::GameTestRuntime rt;
    const std::map<std::string, Point> points = levelPoints(rt);
    std::map<std::string, std::vector<std::string>> opens;  // level -> the levels it opens
    std::string first;
    for (const auto& [scene, point] : points) {
        if (point.levelToCheck == scene)
            first = scene;
        else
            opens[point.levelToCheck].push_back(scene);
    }
    ASSERT_FALSE(first.empty()) << "no level is open on a fresh store";
    std::vector<std::string> road{first};
    while (opens.count(road.back())) {
        const std::vector<std::string>& next = opens[road.back()];
        ASSERT_EQ(next.size(), 1u) << road.back() << " opens " << next.size() << " levels";
        road.push_back(next.front());
        ASSERT_LE(road.size(), points.size()) << "the road loops";
    }
    EXPECT_EQ(road.size(), points.size()) << "a level is opened by none on the road";
}

// The map's "In Level" count is the number of gems the level holds, and every level has a time
// to beat.
TEST(MapRoad, EveryPointCountsItsLevelsGemsAndHasATimeToBeat) {
    gemhop::test::GameTestRuntime rt;
    const std::map<std::string, Point> points = levelPoints(rt);
    ASSERT_GE(points.size(), 6u);
    for (const auto& [scene, point] : points) {
        SCOPED_TRACE(scene);
        rt.loadContentScene(scene);
        int gems = 0;
        for (const gemhop::Pickup* pickup : rt.scene().findAll<gemhop::Pickup>(true))
            gems += pickup->isGem ? 1 : 0;
        EXPECT_EQ(point.totalGems, gems);
        EXPECT_GT(point.targetTime, 0);
    }
}
