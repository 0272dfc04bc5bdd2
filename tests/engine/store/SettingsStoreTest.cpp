#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/DataFolderLock.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class StoreFolder : public testing::Test {
  protected:
    void SetUp() override {
        log.setEcho(false);
        std::string pattern = (fs::path(testing::TempDir()) / "gh_store_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        lock.reset();
        fs::remove_all(dir);
    }

    fs::path file() const { return dir / SettingsStore::kFileName; }

    // Opens the folder's store under the test's lock, taken on first use (a test that forks
    // takes it only once its children are gone: they need locks of their own).
    SettingsStore open() {
        if (!lock) lock.emplace(DataFolderLock::acquire(dir));
        return SettingsStore::openFile(*lock, SettingsStore::kFileName, log);
    }

    static void writeBytes(const fs::path& path, const std::string& bytes, std::streamoff at = 0) {
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!out) out.open(path, std::ios::out | std::ios::binary);
        out.seekp(at);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Databases set aside in the folder (their journals sit beside them).
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("progress-damaged-", 0) == 0 &&
                e.path().extension() == ".db")
                found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    Log log;
    fs::path dir;
    std::optional<DataFolderLock> lock;
};

class Store : public StoreFolder {
  protected:
    SettingsStore store = SettingsStore::openInMemory(log);
};

TEST_F(Store, AbsentKeysReadAsTheTypeDefault) {
    EXPECT_FALSE(store.hasKey("Lifes"));
    EXPECT_EQ(store.getInt("Lifes"), 0);
    EXPECT_EQ(store.getFloat("Lifes"), 0.0f);
    EXPECT_EQ(store.getString("Lifes"), "");
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(Store, ValuesRoundTripExactly) {
    const std::string tricky = "it's \"quoted\"'); DROP TABLE settings; --\nÉtoile ★";
    store.setInt("max", INT_MAX);
    store.setInt("min", INT_MIN);
    store.setInt("zero", 0);
    store.setFloat("time", 12.345678f);
    store.setFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.setFloat("inf", -std::numeric_limits<float>::infinity());
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.setString("text", tricky);
    store.setString("empty", "");
    store.setString(tricky, "key text is data too");
    store.setString(std::string("nul\0inside", 10), std::string("a\0b", 3));

    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_TRUE(store.hasKey("zero"));
    EXPECT_EQ(store.getFloat("time"), 12.345678f);
    EXPECT_EQ(store.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.getFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    EXPECT_EQ(store.getString("text"), tricky);
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("empty"), "");
    EXPECT_EQ(store.getString(tricky), "key text is data too");
    EXPECT_EQ(store.getString(std::string("nul\0inside", 10)), std::string("a\0b", 3));
    EXPECT_FALSE(store.hasKey("nul"));
}

TEST_F(Store, KeysAreCaseSensitive) {
    store.setInt("Level1_gems", 3);
    EXPECT_FALSE(store.hasKey("level1_gems"));
    EXPECT_EQ(store.getInt("level1_gems"), 0);
}

TEST_F(Store, AKeyOfAnotherTypeReadsAsTheDefault) {
    store.setInt("i", 7);
    store.setFloat("f", 2.5f);
    store.setString("s", "42");
    EXPECT_EQ(store.getFloat("i"), 0.0f);
    EXPECT_EQ(store.getString("i"), "");
    EXPECT_EQ(store.getInt("f"), 0);
    EXPECT_EQ(store.getString("f"), "");
    EXPECT_EQ(store.getInt("s"), 0);
    EXPECT_EQ(store.getFloat("s"), 0.0f);
    EXPECT_TRUE(store.hasKey("s"));
}

TEST_F(Store, WritingAnotherTypeReplacesValueAndType) {
    store.setInt("k", 7);
    store.setString("k", "seven");
    EXPECT_EQ(store.getInt("k"), 0);
    EXPECT_EQ(store.getString("k"), "seven");
    store.setFloat("k", 7.5f);
    EXPECT_EQ(store.getString("k"), "");
    EXPECT_EQ(store.getFloat("k"), 7.5f);
    ASSERT_EQ(store.entries().size(), 1u);
}

TEST_F(Store, EntriesListEveryKeyWithTypeAndValueInKeyOrder) {
    store.setString("CurrentLevel", "Level2");
    store.setInt("Lifes", -2);
    store.setFloat("Level2_time", 31.5f);
    auto all = store.entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "CurrentLevel");
    EXPECT_EQ(all[0].type, "string");
    EXPECT_EQ(std::get<std::string>(all[0].value), "Level2");
    EXPECT_EQ(all[1].key, "Level2_time");
    EXPECT_EQ(all[1].type, "float");
    EXPECT_EQ(std::get<float>(all[1].value), 31.5f);
    EXPECT_EQ(all[2].key, "Lifes");
    EXPECT_EQ(all[2].type, "int");
    EXPECT_EQ(std::get<std::int32_t>(all[2].value), -2);
}

TEST_F(Store, DeleteAllRemovesEveryKeyAndTheStoreGoesOn) {
    store.setInt("Lifes", 3);
    store.setFloat("L_time", 1.0f);
    store.setString("CurrentLevel", "L");
    store.deleteAll();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.hasKey("Lifes"));
    EXPECT_EQ(store.getString("CurrentLevel"), "");
    store.setInt("Lifes", 4);
    EXPECT_EQ(store.getInt("Lifes"), 4);
}

TEST_F(Store, ATransactionKeepsAllItsWritesOrNone) {
    store.setInt("Lifes", 3);
    store.transaction([&] {
        store.setInt("Gems", 5);
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("Gems"));  // reads inside see the group's writes
        store.setInt("Lifes", 4);
        EXPECT_EQ(store.getInt("Lifes"), 4);
    });
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getInt("Lifes"), 4);

    struct Refused {};
    EXPECT_THROW(store.transaction([&] {
        store.deleteAll();
        store.setString("CurrentLevel", "Level2");
        throw Refused{};
    }),
                 Refused);
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getInt("Lifes"), 4);

    // Afterwards writes are single again, and a new group works.
    store.setInt("Gems", 1);
    store.transaction([&] { store.setInt("Gems", 2); });
    EXPECT_EQ(store.getInt("Gems"), 2);
}

TEST_F(Store, ANestedTransactionFailsAloneAndCommitsWithTheOuterOne) {
    store.transaction([&] {
        store.setInt("outer", 1);
        EXPECT_THROW(store.transaction([&] {
            store.setInt("inner", 1);
            store.setInt("outer", 2);
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
        EXPECT_EQ(store.getInt("outer"), 1);
        EXPECT_FALSE(store.hasKey("inner"));
        store.transaction([&] { store.setInt("second", 2); });
    });
    EXPECT_EQ(store.getInt("outer"), 1);
    EXPECT_EQ(store.getInt("second"), 2);

    // A nested group that succeeded goes when its outer group fails.
    EXPECT_THROW(store.transaction([&] {
        store.transaction([&] { store.setInt("nested", 1); });
        throw 7;
    }),
                 int);
    EXPECT_FALSE(store.hasKey("nested"));
}

TEST_F(StoreFolder, CreatesAMissingFolderAndKeepsValuesAcrossReopening) {
    const fs::path nested = dir / "a" / "b";
    DataFolderLock nestedLock = DataFolderLock::acquire(nested);
    {
        SettingsStore store = SettingsStore::openFile(nestedLock, SettingsStore::kFileName, log);
        EXPECT_EQ(store.path(), nested / "progress.db");
        store.setInt("Lifes", 3);
        store.setFloat("L_time", 9.75f);
        store.setString("CurrentLevel", "L");
        store.setInt("gone", 1);
        store.deleteAll();
        store.setInt("Lifes", 2);
        store.setFloat("L_time", 8.5f);
        store.setString("CurrentLevel", "M");
        // Values SQLite keeps in another form than they were written; their checksums hold.
        store.setFloat("negzero", -0.0f);
        store.setFloat("whole", 8.0f);
        store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.setString(std::string("nul\0key", 7), std::string("a\0b", 3));
    }
    EXPECT_TRUE(fs::exists(nested / "progress.db"));
    SettingsStore again = SettingsStore::openFile(nestedLock, SettingsStore::kFileName, log);
    EXPECT_EQ(again.getInt("Lifes"), 2);
    EXPECT_EQ(again.getFloat("L_time"), 8.5f);
    EXPECT_EQ(again.getString("CurrentLevel"), "M");
    EXPECT_FALSE(again.hasKey("gone"));
    EXPECT_EQ(again.getFloat("whole"), 8.0f);
    EXPECT_TRUE(std::isnan(again.getFloat("nan")));
    EXPECT_EQ(again.getString(std::string("nul\0key", 7)), std::string("a\0b", 3));
    EXPECT_EQ(again.entries().size(), 7u);
    EXPECT_FALSE(log.contains("damaged"));
}

TEST_F(StoreFolder, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No exit handlers, destructors or closes: the process just stops.
        Log quiet;
        quiet.setEcho(false);
        DataFolderLock childLock = DataFolderLock::acquire(dir);
        SettingsStore store = SettingsStore::openFile(childLock, SettingsStore::kFileName, quiet);
        store.setInt("Lifes", 1);
        store.setInt("Lifes", 2);
        store.setString("CurrentLevel", "Level3");
        store.setFloat("Level3_time", 44.25f);
        store.transaction([&] {
            store.setInt("Level3_gems", 5);
            store.setInt("Gems", 12);
        });
        // Killed inside a group: none of it may stay.
        store.transaction([&] {
            store.setInt("Level4_unlocked", 1);
            store.setInt("Gems", 99);
            raise(SIGKILL);
        });
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    SettingsStore store = open();
    EXPECT_EQ(store.getInt("Lifes"), 2);
    EXPECT_EQ(store.getString("CurrentLevel"), "Level3");
    EXPECT_EQ(store.getFloat("Level3_time"), 44.25f);
    EXPECT_EQ(store.getInt("Level3_gems"), 5);
    EXPECT_EQ(store.getInt("Gems"), 12);
    EXPECT_FALSE(store.hasKey("Level4_unlocked"));
    EXPECT_FALSE(log.contains("damaged"));
}

TEST_F(StoreFolder, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreStarts) {
    std::string garbage;
    for (int i = 0; i < 300; ++i) garbage += "this is not a database ";
    writeBytes(file(), garbage);
    writeBytes(dir / "progress.db-wal", "stale journal");

    SettingsStore store = open();
    EXPECT_TRUE(log.contains(file().string()));
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_TRUE(store.entries().empty());
    store.setInt("Lifes", 4);
    EXPECT_EQ(store.getInt("Lifes"), 4);

    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), garbage);  // set aside untouched
    EXPECT_EQ(readBytes(aside[0].string() + "-wal"), "stale journal");
    EXPECT_TRUE(log.contains(aside[0].string()));
}

TEST_F(StoreFolder, DamageFoundByTheIntegrityCheckIsSetAsideToo) {
    {
        SettingsStore store = open();
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'x'));
    }
    ASSERT_GT(fs::file_size(file()), 3 * 4096u);
    // Inside a table page: the file still opens, only the check finds it.
    writeBytes(file(), std::string(200, '\xA5'), 3 * 4096 + 100);

    SettingsStore store = open();
    EXPECT_TRUE(log.contains(file().string()));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(asideFiles().size(), 1u);

    // Two damaged files in the same second still get distinct names.
    store = SettingsStore::openInMemory(log);
    writeBytes(file(), std::string(5000, 'z'));
    SettingsStore third = open();
    EXPECT_EQ(asideFiles().size(), 2u);
}

TEST_F(StoreFolder, AFolderThatCannotBeCreatedIsAClearError) {
    writeBytes(dir / "file.txt", "a regular file");
    const fs::path bad = dir / "file.txt" / "sub";
    try {
        DataFolderLock::acquire(bad);
        FAIL() << "expected StoreError";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
}

TEST_F(StoreFolder, AStoreFromANewerReleaseIsRefusedAndLeftAlone) {
    {
        SettingsStore store = open();
        store.setInt("Lifes", 9);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    EXPECT_THROW(open(), StoreError);
    EXPECT_TRUE(asideFiles().empty());

    // Nothing was lost: back at our version the value is still there.
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    const std::string ours =
        "PRAGMA user_version = " + std::to_string(SettingsStore::kSchemaVersion);
    ASSERT_EQ(sqlite3_exec(db, ours.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(open().getInt("Lifes"), 9);
}

// SQLite itself may end a transaction on an error (here a trigger's RAISE(ROLLBACK), like a full
// disk). A group that carries on after catching that must not have its later writes committed
// one by one.
TEST_F(StoreFolder, AGroupThatSQLiteUndidRefusesItsLaterWrites) {
    SettingsStore store = open();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER boom AFTER INSERT ON settings WHEN NEW.key = 'boom'"
                           " BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    store.setInt("Lifes", 3);
    EXPECT_THROW(store.transaction([&] {
        store.setInt("Gems", 1);
        EXPECT_THROW(store.setInt("boom", 1), StoreError);
        store.setInt("Lifes", 0);
    }),
                 StoreError);
    EXPECT_EQ(store.getInt("Lifes"), 3);
    EXPECT_FALSE(store.hasKey("Gems"));
    store.transaction([&] { store.setInt("Gems", 2); });
    EXPECT_EQ(store.getInt("Gems"), 2);
}

// Runs `body` in a child process and returns its exit status; -1 for anything else.
template <class Body>
pid_t spawn(Body body) {
    pid_t child = fork();
    if (child == 0) {
        int status = 3;
        try {
            status = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child %d: %s\n", getpid(), e.what());
        }
        _exit(status);
    }
    return child;
}

int exitStatus(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(StoreFolder, ASecondGameOnTheFolderIsRefusedUntilTheFirstEnds) {
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t first = spawn([&] {
        DataFolderLock held = DataFolderLock::acquire(dir);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) return 4;
        close(hold[1]);  // so that the parent closing its end ends the read
        while (read(hold[0], &c, 1) < 0) {
        }
        raise(SIGKILL);  // the system drops the lock, nothing else does
        return 0;
    });
    ASSERT_GT(first, 0);
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    try {
        DataFolderLock::acquire(dir);
        ADD_FAILURE() << "a second lock of the folder was granted";
    } catch (const DataFolderInUse& e) {
        EXPECT_EQ(std::string(e.what()), "another Gemhop is already running with data folder " +
                                             dir.string() + " (process " + std::to_string(first) +
                                             ")");
    }

    close(hold[1]);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    close(ready[0]);
    close(hold[0]);

    DataFolderLock mine = DataFolderLock::acquire(dir);
    EXPECT_THROW(DataFolderLock::acquire(dir), DataFolderInUse);  // in one process too
    mine = DataFolderLock::acquire(dir / "other");                // let go of the first
    EXPECT_NO_THROW(DataFolderLock::acquire(dir));
}

// Games started together on a fresh folder or a damaged store: each one either runs or is
// refused for the folder, one process alone sets a damaged file aside, and every game that
// reported its writes finds them afterwards in the live store.
TEST_F(StoreFolder, GamesStartedTogetherOnADamagedStoreLoseNoWrite) {
    const char* env = std::getenv("GEMHOP_TRIALS");
    const int rounds = env ? std::atoi(env) : 10;
    const std::string garbage(6000, 'g');
    int ran = 0, refused = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path folder = dir / ("r" + std::to_string(round));
        const bool damaged = round % 2 == 1;
        if (damaged) {
            fs::create_directories(folder);
            writeBytes(folder / SettingsStore::kFileName, garbage);
        }

        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> games;
        for (int g = 0; g < 3; ++g) {
            games.push_back(spawn([&, g] {
                close(start[1]);
                char c;
                while (read(start[0], &c, 1) < 0) {
                }
                std::optional<DataFolderLock> held;
                try {
                    held.emplace(DataFolderLock::acquire(folder));
                } catch (const DataFolderInUse&) {
                    return 10;
                }
                Log quiet;
                quiet.setEcho(false);
                SettingsStore store =
                    SettingsStore::openFile(*held, SettingsStore::kFileName, quiet);
                for (int k = 0; k < 5; ++k)
                    store.setInt("game" + std::to_string(g) + "_" + std::to_string(k), k);
                return 0;
            }));
        }
        close(start[0]);
        close(start[1]);  // all start at once

        std::vector<int> status;
        for (pid_t game : games) status.push_back(exitStatus(game));
        const DataFolderLock after = DataFolderLock::acquire(folder);
        SettingsStore live = SettingsStore::openFile(after, SettingsStore::kFileName, log);
        for (int g = 0; g < 3; ++g) {
            ASSERT_TRUE(status[g] == 0 || status[g] == 10) << "round " << round << " game " << g;
            if (status[g] == 10) {
                ++refused;
                continue;
            }
            ++ran;
            for (int k = 0; k < 5; ++k) {
                const std::string key = "game" + std::to_string(g) + "_" + std::to_string(k);
                EXPECT_TRUE(live.hasKey(key)) << "round " << round << ": " << key << " lost";
            }
        }
        int aside = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("progress-damaged-", 0) == 0 && e.path().extension() == ".db") {
                ++aside;
                EXPECT_EQ(readBytes(e.path()), garbage);
            }
        }
        EXPECT_EQ(aside, damaged ? 1 : 0) << "round " << round;
    }
    std::printf("%d rounds of 3 games: %d ran, %d refused for the folder\n", rounds, ran, refused);
}

// Two processes opening one fresh file at once (here through two folders, one linking to the
// other's file, since a folder admits one game): the second sees the first one's upgrade
// instead of repeating it.
TEST_F(StoreFolder, TwoProcessesUpgradingOneFileAtOnceBothSucceed) {
    const char* env = std::getenv("GEMHOP_TRIALS");
    const int rounds = env ? std::atoi(env) : 20;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path a = dir / ("a" + std::to_string(round));
        const fs::path b = dir / ("b" + std::to_string(round));
        fs::create_directories(a);
        fs::create_directories(b);
        fs::create_symlink(a / SettingsStore::kFileName, b / SettingsStore::kFileName);

        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> games;
        for (const fs::path& folder : {a, b}) {
            games.push_back(spawn([&, folder] {
                close(start[1]);
                char c;
                while (read(start[0], &c, 1) < 0) {
                }
                Log quiet;
                quiet.setEcho(false);
                const DataFolderLock held = DataFolderLock::acquire(folder);
                SettingsStore store =
                    SettingsStore::openFile(held, SettingsStore::kFileName, quiet);
                store.setString("by", folder.filename().string());
                return 0;
            }));
        }
        close(start[0]);
        close(start[1]);
        for (pid_t game : games) failed += exitStatus(game) != 0;
    }
    EXPECT_EQ(failed, 0) << "of " << 2 * rounds << " opens";
}

}  // namespace
}  // namespace gh
