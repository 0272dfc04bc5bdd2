// The recordings of content/recordings/ (scripts/record-runs makes them), replayed by the
// program itself as --input replays a recording: every level from its start through its exit
// to the map, and the whole game from the title on a fresh store. A watcher the test adds to
// the runtime notes each scene as it ends: its level's victory, and the world map's points.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/Program.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputScript.h"
#include "engine/store/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/level/LevelManager.h"
#include "game/map/MapPoint.h"

namespace recordings {

namespace fs = std::filesystem;
using gemhop::LevelManager;
using gemhop::MapPoint;
using Stored = std::map<std::string, gh::SettingsStore::Entry::Value>;

// What a replay went through.
struct Seen {
    struct Visit {
        std::string scene;
        bool won = false;  // its level manager's victory ran
        int gems = 0;
        float time = 0;
    };
    struct Point {
        bool locked = true;
        std::string level;  // the scene it loads
        int gems = 0;
        float bestTime = 0;
    };
    std::vector<Visit> visits;
    std::map<std::string, Point> points;  // the map points of the last scene, by id
    Stored store;                         // the progress store at the end
    int status = -1;

    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const Visit& v : visits) out.push_back(v.scene);
        return out;
    }
};

class Watcher : public gh::Service {
  public:
    explicit Watcher(Seen& seen) : seen_(seen) {}
    void sceneUnloading(gh::Scene& scene) override {
        Seen::Visit v{scene.name()};
        if (LevelManager* m = LevelManager::instance) {
            v.won = m->levelWon();
            v.gems = m->gemsCollected;
            v.time = m->timeInLevel;
        }
        seen_.visits.push_back(v);
        seen_.points.clear();
        for (const auto& obj : scene.objects())
            if (const MapPoint* p = obj->getComponent<MapPoint>())
                seen_.points[obj->idPath()] = {p->isLocked, p->levelToLoad, p->gemsCollected,
                                               p->bestTime};
    }

  private:
    Seen& seen_;
};

Stored storedOf(const std::vector<gh::StoredValue>& values) {
    Stored out;
    for (const gh::StoredValue& v : values)
        out[v.key] =
            std::visit([](const auto& x) -> gh::SettingsStore::Entry::Value { return x; }, v.value);
    return out;
}

template <class T>
T get(const Stored& s, const std::string& key) {
    auto it = s.find(key);
    if (it == s.end() || !std::holds_alternative<T>(it->second)) {
        ADD_FAILURE() << "no " << key << " of that type in the store";
        return T{};
    }
    return std::get<T>(it->second);
}

fs::path recording(const std::string& file) {
    return fs::path(GEMHOP_BUILT_CONTENT) / "recordings" / file;
}

// Replays a recording with the program, as `gemhop --headless --input FILE` does.
Seen replay(const fs::path& file) {
    Seen seen;
    gh::ProgramOptions o;
    o.content = GEMHOP_BUILT_CONTENT;
    o.headless = true;
    o.inputScript = file;
    o.dataDir = fs::path(::testing::TempDir()) / ("replay-" + file.stem().string());
    fs::create_directories(o.dataDir);
    gh::GameHooks hooks = gemhop::gameHooks();
    gh::SettingsStore* progress = nullptr;
    hooks.storeOpened = [&seen, &progress, opened = hooks.storeOpened](gh::Runtime& rt,
                                                                       gh::SettingsStore& store) {
        opened(rt, store);
        progress = &store;
        rt.addService(std::make_unique<Watcher>(seen));
    };
    hooks.storeClosing = [&seen, &progress, closing = hooks.storeClosing] {
        for (const gh::SettingsStore::Entry& e : progress->entries()) seen.store[e.key] = e.value;
        closing();
    };
    seen.status = gh::runProgram(o, hooks);
    return seen;
}

// The levels in the order the map opens them: the recording, the scene, where its victory
// leads, the map points it opens, and whether the gems it finds all join the stored total.
struct Level {
    const char* file;
    const char* scene;
    std::vector<std::string> after;
    std::vector<std::string> opens;
    bool keepsItsGems = true;
};
const std::vector<Level> kLevels = {
    {"level1.rec", "Level1", {"WorldMap"}, {"level2"}},
    {"level2.rec", "Level2", {"WorldMap"}, {"level3", "hub"}},
    {"level3.rec", "Level3", {"WorldMap"}, {"level4"}},
    // The village's store sells lives for stored gems.
    {"hub.rec", "Hub", {"WorldMap"}, {}, false},
    {"level4.rec", "Level4", {"WorldMap"}, {"level5"}},
    {"level5.rec", "Level5", {"WorldMap"}, {"bossLevel"}},
    {"bosslevel.rec", "BossLevel", {"Ending", "WorldMap"}, {}},
};

void PrintTo(const Level& level, std::ostream* out) {
    *out << level.file;
}

class Recording : public ::testing::TestWithParam<Level> {};

TEST_P(Recording, ItsLevelIsWonItsRecordsStoredAndTheNextPointOpens) {
    const Level& level = GetParam();
    const std::string name = level.scene;
    const gh::InputScript script = gh::InputScript::load(recording(level.file));
    ASSERT_EQ(script.scene(), name);
    ASSERT_TRUE(script.storedProgress()) << "the recording carries the store it started from";
    const Stored before = storedOf(*script.storedProgress());
    ASSERT_FALSE(before.count(name + "_unlocked")) << "recorded as a first completion";

    const Seen seen = replay(recording(level.file));
    ASSERT_EQ(seen.status, 0);
    std::vector<std::string> scenes = {name};
    scenes.insert(scenes.end(), level.after.begin(), level.after.end());
    ASSERT_EQ(seen.scenes(), scenes);
    const Seen::Visit& run = seen.visits.front();
    ASSERT_TRUE(run.won);

    EXPECT_EQ(get<int>(seen.store, name + "_unlocked"), 1);
    EXPECT_EQ(get<std::string>(seen.store, "CurrentLevel"), name);
    EXPECT_EQ(get<int>(seen.store, name + "_gems"), run.gems);
    EXPECT_EQ(get<float>(seen.store, name + "_time"), run.time);
    EXPECT_GT(run.gems, 0);
    if (level.keepsItsGems) {
        EXPECT_EQ(get<int>(seen.store, "Gems"), get<int>(before, "Gems") + run.gems);
    }

    // The map as it loads after the victory: the level's point shows its records and every
    // point its completion opens is open.
    int own = 0;
    for (const auto& [id, point] : seen.points) {
        if (point.level != name) continue;
        ++own;
        EXPECT_FALSE(point.locked) << id;
        EXPECT_EQ(point.gems, run.gems) << id;
        EXPECT_EQ(point.bestTime, run.time) << id;
    }
    EXPECT_EQ(own, 1);
    for (const std::string& id : level.opens) {
        ASSERT_TRUE(seen.points.count(id)) << id;
        EXPECT_FALSE(seen.points.at(id).locked) << id << " stays locked";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Recording, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.scene); });

// From the title on a fresh store: New Game, then every level in the map's order and the
// village between them, each entered from the map and won, the ending after the fort, and
// every point open at the end.
TEST(WholeGameRecording, EveryLevelWonAndTheVillageVisitedFromTheTitle) {
    const gh::InputScript script = gh::InputScript::load(recording("game.rec"));
    ASSERT_EQ(script.scene(), "Title");
    ASSERT_TRUE(script.storedProgress());
    EXPECT_TRUE(script.storedProgress()->empty()) << "a fresh store";

    const Seen seen = replay(recording("game.rec"));
    ASSERT_EQ(seen.status, 0);
    // Each level leads back to the map (the fort through the ending), where the next one is
    // entered; every level's visit ends in its victory.
    std::vector<std::string> scenes = {"Title"};
    std::vector<bool> won = {false};
    for (const Level& level : kLevels) {
        scenes.push_back(level.scene);
        scenes.insert(scenes.end(), level.after.begin(), level.after.end());
        won.push_back(true);
        won.insert(won.end(), level.after.size(), false);
    }
    ASSERT_EQ(seen.scenes(), scenes);
    for (size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(seen.visits[i].won, won[i]) << scenes[i];
    for (const Level& level : kLevels)
        EXPECT_EQ(get<int>(seen.store, std::string(level.scene) + "_unlocked"), 1) << level.scene;
    ASSERT_FALSE(seen.points.empty());
    for (const auto& [id, point] : seen.points) EXPECT_FALSE(point.locked) << id;
}

}  // namespace recordings
