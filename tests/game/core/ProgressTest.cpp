/*
 * Checks how lives, gems, the double jump and the level records are written to the settings store
 * and read back. Each fixture test gets its own database file, reached in three ways: through
 * DataManager's static calls, through LevelRecords, and directly through settings(). A second
 * SQLite connection watches the same file, noting the keys written or making chosen writes fail.
 * The saturating addition behind the gem total is tested without the fixture.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/SettingsStore.h"
#include "game/core/DataManager.h"
#include "game/core/LevelRecords.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SaturatingMath.h"

namespace gemhop {
namespace {

namespace fs = std::filesystem;

// A real store in a temporary folder, published to DataManager as the program does. The
// database also records, in a side table, every key written to it, so a test can see which
// writes a step made (and that a tie made none).
class Progress : public testing::Test {
  protected:
    // The order matters: the store needs the lock to open, and the settings table must exist
    // before the watcher can hang a trigger on it.
    void SetUp() override {
        log.setEcho(false);
        std::string pattern = (fs::path(testing::TempDir()) / "gh_progress_XXXXXX").string();
        // mkdtemp replaces the X's in place, so the path is copied to dir only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        lock.emplace(gh::DataFolderLock::acquire(dir));
        store.emplace(gh::SettingsStore::openFile(*lock, gh::SettingsStore::kFileName, log));
        DataManager::use(&*store);

        // This must name the file the store opened. SQLite would otherwise create an empty
        // database here, and the trigger would fail for want of a settings table.
        ASSERT_EQ(sqlite3_open((dir / "progress.db").c_str(), &watcher), SQLITE_OK);
        // The trigger fires on INSERT, so the expected lists below count on the store inserting
        // even when a key already exists. Its notes belong to the same transaction as the write
        // and vanish with it on a rollback.
        ASSERT_EQ(sqlite3_exec(watcher,
                               "CREATE TABLE writes (key TEXT);"
                               "CREATE TRIGGER note_write AFTER INSERT ON settings"
                               " BEGIN INSERT INTO writes VALUES (NEW.key); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(watcher);
    }
    // Takes things down in reverse: DataManager lets go of the store before it is destroyed, the
    // store closes before its lock is released, and the folder goes last.
    void TearDown() override {
        DataManager::use(nullptr);
        sqlite3_close(watcher);
        store.reset();
        lock.reset();
        fs::remove_all(dir);
    }

    // The keys written since the last call, in order.
    std::vector<std::string> takeWrites() {
        // Reading also empties the side table, so each call starts a new period; rowid order is
        // the order of insertion.
        std::vector<std::string> keys;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(watcher, "SELECT key FROM writes ORDER BY rowid", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_exec(watcher, "DELETE FROM writes", nullptr, nullptr, nullptr);
        return keys;
    }

    gh::SettingsStore& settings() { return *store; }

    gh::Log log;
    fs::path dir;
    // Optional because both can be made only once SetUp has a folder; declared before the store,
    // the lock is also destroyed after it.
    std::optional<gh::DataFolderLock> lock;
    std::optional<gh::SettingsStore> store;
    sqlite3* watcher = nullptr;
};

TEST_F(Progress, AFreshInstallationHasNoProgress) {
    EXPECT_EQ(DataManager::GetLifesCount(), 0);
    EXPECT_EQ(DataManager::GetGemsCount(), 0);
    EXPECT_FALSE(DataManager::GetEnabledDoubleJump());
    EXPECT_EQ(settings().getString("CurrentLevel"), "");
    // The reads above must not have created the missing keys with their default values.
    EXPECT_TRUE(settings().entries().empty());
}

TEST_F(Progress, CountsAreStoredUnderTheirKeysExactlyAsGiven) {
    // Negative counts and both ends of the int range come back unclamped.
    for (int lives : {4, 0, -1, INT_MIN, INT_MAX}) {
        DataManager::SetLifesCount(lives);
        EXPECT_EQ(DataManager::GetLifesCount(), lives);
        EXPECT_EQ(settings().getInt("Lifes"), lives);
    }
    DataManager::SetGemsCount(-7);
    EXPECT_EQ(settings().getInt("Gems"), -7);
    EXPECT_EQ(DataManager::GetGemsCount(), -7);
}

TEST_F(Progress, EveryReadGoesToTheStore) {
    DataManager::SetLifesCount(3);
    EXPECT_EQ(DataManager::GetLifesCount(), 3);
    // Written behind DataManager's back: a cached count would still read 3.
    settings().setInt("Lifes", 9);
    settings().setInt("Gems", 12);
    EXPECT_EQ(DataManager::GetLifesCount(), 9);
    EXPECT_EQ(DataManager::GetGemsCount(), 12);
    settings().deleteAll();
    EXPECT_EQ(DataManager::GetLifesCount(), 0);
}

TEST_F(Progress, DoubleJumpIsOnOnlyForExactlyOne) {
    DataManager::SetEnableDoubleJump(false);
    EXPECT_TRUE(settings().hasKey("DoubleJump"));
    EXPECT_EQ(settings().getInt("DoubleJump"), 0);
    EXPECT_FALSE(DataManager::GetEnabledDoubleJump());

    DataManager::SetEnableDoubleJump(true);
    EXPECT_EQ(settings().getInt("DoubleJump"), 1);
    EXPECT_TRUE(DataManager::GetEnabledDoubleJump());

    // The flag is compared with 1, not tested for being non-zero, so 2 and -1 read as off.
    for (int stored : {2, -1, 0}) {
        settings().setInt("DoubleJump", stored);
        EXPECT_FALSE(DataManager::GetEnabledDoubleJump()) << stored;
    }
    settings().setFloat("DoubleJump", 1.0f);  // not an integer: reads 0
    EXPECT_FALSE(DataManager::GetEnabledDoubleJump());
}

TEST_F(Progress, DataManagerWithoutAStoreIsAClearError) {
    DataManager::use(nullptr);
    EXPECT_THROW(DataManager::GetLifesCount(), std::logic_error);
    EXPECT_THROW(DataManager::SetEnableDoubleJump(true), std::logic_error);
}

TEST_F(Progress, CompletionsKeepTheBestRecordsAndAlwaysAddTheGems) {
    // One completion and what it must leave: the keys written, in order, then the best gems, best
    // time and gem total so far.
    struct Run {
        const char* what;
        int gems;
        float time;
        std::vector<std::string> writes;
        int bestGems;
        float bestTime;
        int total;
    };
    // The runs build on each other, so their order is part of the test. Gems and time are judged
    // separately: the second run, 5 gems in 55 s, raises the best gems but keeps the time of 40 s.
    // The first run writes a gem record of 0, so a missing record counts as beaten even by 0. The
    // total adds every run's gems, 0 + 5 + 2 + 1 + 5 + 9 = 22.
    const std::vector<Run> runs = {
        {"first, no gems",
         0,
         40.0f,
         {"Level1_unlocked", "CurrentLevel", "Level1_gems", "Level1_time", "Gems"},
         0,
         40.0f,
         0},
        {"more gems, slower",
         5,
         55.0f,
         {"Level1_unlocked", "CurrentLevel", "Level1_gems", "Gems"},
         5,
         40.0f,
         5},
        {"fewer gems, faster",
         2,
         31.5f,
         {"Level1_unlocked", "CurrentLevel", "Level1_time", "Gems"},
         5,
         31.5f,
         7},
        {"fewer gems, slower", 1, 60.0f, {"Level1_unlocked", "CurrentLevel", "Gems"}, 5, 31.5f, 8},
        {"ties both", 5, 31.5f, {"Level1_unlocked", "CurrentLevel", "Gems"}, 5, 31.5f, 13},
        {"better both",
         9,
         30.0f,
         {"Level1_unlocked", "CurrentLevel", "Level1_gems", "Level1_time", "Gems"},
         9,
         30.0f,
         22},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        // Wrong values are planted first, so the checks below show that each completion rewrites
        // both keys.
        settings().setString("CurrentLevel", "Elsewhere");
        settings().setInt("Level1_unlocked", 7);
        // Discards the notes of the planting itself.
        takeWrites();

        LevelRecords::recordCompletion(settings(), "Level1", run.gems, run.time);

        EXPECT_EQ(takeWrites(), run.writes);
        EXPECT_EQ(settings().getInt("Level1_unlocked"), 1);
        EXPECT_EQ(settings().getString("CurrentLevel"), "Level1");
        EXPECT_TRUE(settings().hasKey("Level1_gems"));
        EXPECT_EQ(settings().getInt("Level1_gems"), run.bestGems);
        EXPECT_EQ(settings().getFloat("Level1_time"), run.bestTime);
        EXPECT_EQ(DataManager::GetGemsCount(), run.total);
    }
    EXPECT_FALSE(settings().hasKey("Level1_switch"));
}

// Keys keep the case of the scene name, so Level1 and level1 have separate records, while the gem
// total is shared: 4 + 1 = 5.
TEST_F(Progress, RecordsArePerSceneName) {
    LevelRecords::recordCompletion(settings(), "Level1", 4, 20.0f);
    LevelRecords::recordCompletion(settings(), "level1", 1, 50.0f);
    EXPECT_EQ(settings().getInt("Level1_gems"), 4);
    EXPECT_EQ(settings().getFloat("Level1_time"), 20.0f);
    EXPECT_EQ(settings().getInt("level1_gems"), 1);
    EXPECT_EQ(settings().getString("CurrentLevel"), "level1");
    EXPECT_EQ(DataManager::GetGemsCount(), 5);
}

TEST_F(Progress, TheGemTotalSaturatesInsteadOfOverflowing) {
    // Adding 10 would pass INT_MAX by 7. The total stops at the limit, but the level's own record
    // still gets the full 10.
    DataManager::SetGemsCount(INT_MAX - 3);
    LevelRecords::recordCompletion(settings(), "Level1", 10, 12.0f);
    EXPECT_EQ(DataManager::GetGemsCount(), INT_MAX);
    EXPECT_EQ(settings().getInt("Level1_gems"), 10);

    DataManager::SetGemsCount(INT_MIN + 1);
    LevelRecords::recordCompletion(settings(), "Level2", -5, 12.0f);
    EXPECT_EQ(DataManager::GetGemsCount(), INT_MIN);
}

TEST(SaturatingAdd, HoldsAtTheIntRange) {
    struct Case {
        int a, b, sum;
    };
    // Operands of opposite sign cannot overflow, so INT_MIN + INT_MAX is plainly -1; INT_MAX - 1 +
    // 1 reaches the limit without passing it.
    for (const Case& c : std::vector<Case>{{2, 3, 5},
                                           {4, -1, 3},
                                           {0, -1, -1},
                                           {INT_MAX, 1, INT_MAX},
                                           {INT_MAX - 1, 1, INT_MAX},
                                           {INT_MAX, INT_MAX, INT_MAX},
                                           {INT_MIN, -1, INT_MIN},
                                           {INT_MIN, INT_MIN, INT_MIN},
                                           {INT_MIN, INT_MAX, -1},
                                           {INT_MAX, -1, INT_MAX - 1}}) {
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
    // Signed overflow is an error in a constant expression, so this compiles only if the function
    // avoids the overflow rather than repairing it afterwards.
    static_assert(saturatingAdd(INT_MAX, 1) == INT_MAX);
}

TEST_F(Progress, ANewGameLeavesExactlyNoGemsAndFourLives) {
    // Fills the store with every kind of progress, and with a key that is no progress at all,
    // since a new game clears that too.
    DataManager::SetLifesCount(-2);
    DataManager::SetGemsCount(120);
    DataManager::SetEnableDoubleJump(true);
    LevelRecords::recordCompletion(settings(), "Level1", 8, 33.0f);
    settings().setInt(ProgressKeys::levelKey("Level1", ProgressKeys::SwitchSuffix), 1);
    settings().setString("Unrelated", "x");

    LevelRecords::startNewGame(settings());

    auto all = settings().entries();
    ASSERT_EQ(all.size(), 2u);
    // The indexes rely on entries() returning the keys in sorted order.
    EXPECT_EQ(all[0].key, "Gems");
    EXPECT_EQ(all[0].type, "int");
    EXPECT_EQ(std::get<std::int32_t>(all[0].value), 0);
    EXPECT_EQ(all[1].key, "Lifes");
    EXPECT_EQ(all[1].type, "int");
    EXPECT_EQ(std::get<std::int32_t>(all[1].value), 4);
    EXPECT_FALSE(DataManager::GetEnabledDoubleJump());
    EXPECT_EQ(settings().getString("CurrentLevel"), "");
}

// A write that fails part-way (a full disk, say) leaves the progress as it was: no level marked
// completed without its gems, no wiped store without lives.
TEST_F(Progress, ACompletionOrANewGameThatFailsPartWayWritesNothing) {
    // Both calls write keys that the trigger below refuses, so they have to come before it.
    DataManager::SetLifesCount(2);
    LevelRecords::recordCompletion(settings(), "Level1", 3, 40.0f);
    const auto before = settings().entries();
    // Gems is the last key a completion writes, so the failure comes after the level's other keys
    // have gone in. ABORT undoes just the failing statement; the earlier writes disappear only if
    // the whole operation is one transaction that gets rolled back.
    ASSERT_EQ(sqlite3_exec(watcher,
                           "CREATE TRIGGER refuse BEFORE INSERT ON settings"
                           " WHEN NEW.key IN ('Gems', 'Lifes')"
                           " BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_THROW(LevelRecords::recordCompletion(settings(), "Level2", 5, 20.0f), gh::StoreError);
    EXPECT_EQ(settings().entries(), before);
    EXPECT_THROW(LevelRecords::startNewGame(settings()), gh::StoreError);
    EXPECT_EQ(settings().entries(), before);
}

}  // namespace
}  // namespace gemhop
