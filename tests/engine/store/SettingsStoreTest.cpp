/*
 * Exercises the key and value store in memory, on disk, and against crashes, rival processes and
 * damaged files. Tests of plain reading and writing share an in-memory store; the others work in a
 * fresh folder, where a DataFolderLock has to be held before the store file is opened. Crash and
 * race tests fork children that take their own locks, and pipes fix the moment at which they act.
 * Damage tests close the store, change the file's bytes or its schema directly, then reopen it and
 * compare entries, log text and the files set aside.
 */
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
#include <random>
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
        // mkdtemp fills in the X characters in place, so `pattern` holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The lock is let go before its folder is deleted beneath it.
        lock.reset();
        fs::remove_all(dir);
    }

    fs::path file() const { return dir / SettingsStore::kFileName; }

    // Opens the folder's store under the test's lock, taken on first use (a test that forks
    // takes it only once its children are gone: they need locks of their own).
    SettingsStore open() {
        // The lock stays held until TearDown or a reset, so a test can call open() again for the
        // same folder without being refused by its own lock.
        if (!lock) lock.emplace(DataFolderLock::acquire(dir));
        return SettingsStore::openFile(*lock, SettingsStore::kFileName, log);
    }

    // Overwrites bytes from offset `at` and leaves the rest of an existing file as it was, which
    // is how a test damages only part of a database. Opening for both reading and writing fails if
    // the file is missing; the second open then creates it.
    static void writeBytes(const fs::path& path, const std::string& bytes, std::streamoff at = 0) {
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!out) out.open(path, std::ios::out | std::ios::binary);
        out.seekp(at);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Reads in binary, so zero bytes and line ends come back exactly as stored. A missing file
    // reads as an empty string.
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
        // Directory order is unspecified; sorting makes the result the same on each run.
        std::sort(found.begin(), found.end());
        return found;
    }

    Log log;
    fs::path dir;
    std::optional<DataFolderLock> lock;
};

// For tests that need no file. The store is a member and opens during construction, before SetUp
// runs; the log it uses belongs to the base class and so exists by then.
class Store : public StoreFolder {
  protected:
    SettingsStore store = SettingsStore::openInMemory(log);
};

// Reading is free of side effects: after three reads of a missing key the store still has no
// entries.
TEST_F(Store, AbsentKeysReadAsTheTypeDefault) {
    EXPECT_FALSE(store.hasKey("Lifes"));
    EXPECT_EQ(store.getInt("Lifes"), 0);
    EXPECT_EQ(store.getFloat("Lifes"), 0.0f);
    EXPECT_EQ(store.getString("Lifes"), "");
    EXPECT_TRUE(store.entries().empty());
}

TEST_F(Store, ValuesRoundTripExactly) {
    // Quotes, a comment mark and a whole SQL statement: the text survives only if keys and values
    // are passed as data and never pasted into a statement.
    const std::string tricky = "it's \"quoted\"'); DROP TABLE settings; --\nÉtoile ★";
    store.setInt("max", INT_MAX);
    store.setInt("min", INT_MIN);
    store.setInt("zero", 0);
    store.setFloat("time", 12.345678f);
    // The smallest positive float, which any rounding on the way would turn into zero or another
    // value.
    store.setFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.setFloat("inf", -std::numeric_limits<float>::infinity());
    store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.setString("text", tricky);
    store.setString("empty", "");
    store.setString(tricky, "key text is data too");
    // The lengths are given because a std::string made from a bare literal would stop at the zero
    // byte: 10 covers "nul", the zero and "inside".
    store.setString(std::string("nul\0inside", 10), std::string("a\0b", 3));

    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_TRUE(store.hasKey("zero"));
    EXPECT_EQ(store.getFloat("time"), 12.345678f);
    EXPECT_EQ(store.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.getFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is not equal even to itself, so it is tested with isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    EXPECT_EQ(store.getString("text"), tricky);
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("empty"), "");
    EXPECT_EQ(store.getString(tricky), "key text is data too");
    EXPECT_EQ(store.getString(std::string("nul\0inside", 10)), std::string("a\0b", 3));
    // Had the key been cut at its zero byte, it would be found under "nul".
    EXPECT_FALSE(store.hasKey("nul"));
}

TEST_F(Store, KeysAreCaseSensitive) {
    store.setInt("Level1_gems", 3);
    EXPECT_FALSE(store.hasKey("level1_gems"));
    EXPECT_EQ(store.getInt("level1_gems"), 0);
}

// Values are not converted between types: the string "42" reads as the integer 0, not 42. hasKey
// ignores the type and still reports the key, so a default that is read does not prove a key
// absent.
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

// A key has one value and one type at a time. Writing a float over a string leaves a single entry,
// and the old string can no longer be read.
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

// Keys are written in a different order from the one expected: "Level2_time" comes before "Lifes"
// because 'e' sorts before 'i'.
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

// A group commits when its function returns and is undone when an exception leaves it; the
// exception itself passes on to the caller.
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
    // Only the last write is left: Gems was set before deleteAll inside the same group, so it went
    // with the rest.
    EXPECT_EQ(store.getInt("Lifes"), 4);

    // Not derived from std::exception, so the rollback has to work for a thrown object of any
    // type.
    struct Refused {};
    EXPECT_THROW(store.transaction([&] {
        store.deleteAll();
        store.setString("CurrentLevel", "Level2");
        throw Refused{};
    }),
                 Refused);
    ASSERT_EQ(store.entries().size(), 1u);
    // The deleteAll of the failed group is undone too: the key it removed is back with its value.
    EXPECT_EQ(store.getInt("Lifes"), 4);

    // Afterwards writes are single again, and a new group works.
    store.setInt("Gems", 1);
    store.transaction([&] { store.setInt("Gems", 2); });
    EXPECT_EQ(store.getInt("Gems"), 2);
}

// An inner group that throws undoes its own writes only, provided the outer function catches the
// exception; an inner group that succeeds is final only once the outer one commits.
TEST_F(Store, ANestedTransactionFailsAloneAndCommitsWithTheOuterOne) {
    store.transaction([&] {
        store.setInt("outer", 1);
        EXPECT_THROW(store.transaction([&] {
            store.setInt("inner", 1);
            store.setInt("outer", 2);
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
        // The inner group had set this to 2; its failure brings back the 1 written earlier in the
        // outer group, not the state before that group.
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
    // Acquiring the lock also creates the missing folders, both "a" and "b".
    DataFolderLock nestedLock = DataFolderLock::acquire(nested);
    {
        // The inner block closes the store, so the values checked afterwards were read from the
        // file by a second one. The lock stays outside the block and serves both.
        SettingsStore store = SettingsStore::openFile(nestedLock, SettingsStore::kFileName, log);
        EXPECT_EQ(store.path(), nested / "progress.db");
        store.setInt("Lifes", 3);
        store.setFloat("L_time", 9.75f);
        store.setString("CurrentLevel", "L");
        store.setInt("gone", 1);
        // Everything written so far goes. The values after it must be the ones found on reopening,
        // and "gone" must stay away.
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
    // Three game values, the three special floats and the key with a zero byte inside.
    EXPECT_EQ(again.entries().size(), 7u);
    // A value whose checksum was taken before SQLite changed its form, such as NaN stored as NULL,
    // would be reported here as damaged.
    EXPECT_FALSE(log.contains("damaged"));
    EXPECT_FALSE(log.contains("checksum"));
}

// Each write outside a group must be on file when the call returns. The child is killed so that no
// later step could save it, and the parent then reads what is left.
TEST_F(StoreFolder, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No exit handlers, destructors or closes: the process just stops.
        Log quiet;
        quiet.setEcho(false);
        // The child takes the lock itself, and the parent takes none until the child is dead;
        // otherwise one of them would be refused.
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
            // The kill comes from within the group's function, when both writes are done but the
            // commit is not.
            raise(SIGKILL);
        });
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure that the child died at the intended place: an earlier error would have ended it
    // in another way and left fewer writes to look for.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    SettingsStore store = open();
    EXPECT_EQ(store.getInt("Lifes"), 2);
    EXPECT_EQ(store.getString("CurrentLevel"), "Level3");
    EXPECT_EQ(store.getFloat("Level3_time"), 44.25f);
    EXPECT_EQ(store.getInt("Level3_gems"), 5);
    // 12 comes from the committed group; the 99 of the group that was cut off must not show.
    EXPECT_EQ(store.getInt("Gems"), 12);
    EXPECT_FALSE(store.hasKey("Level4_unlocked"));
    EXPECT_FALSE(log.contains("damaged"));
}

TEST_F(StoreFolder, AFileThatIsNotADatabaseIsMovedAsideAndAFreshStoreStarts) {
    // 300 copies of 23 characters make 6900 bytes, none of them a database header.
    std::string garbage;
    for (int i = 0; i < 300; ++i) garbage += "this is not a database ";
    writeBytes(file(), garbage);
    // A journal left beside the bad file. It must move away with that file, or the fresh database
    // would start next to a journal that is not its own.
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
    // The journal keeps its ending after the new name, so the pair still belongs together.
    EXPECT_EQ(readBytes(aside[0].string() + "-wal"), "stale journal");
    EXPECT_TRUE(log.contains(aside[0].string()));
}

TEST_F(StoreFolder, DamageFoundByTheIntegrityCheckIsSetAsideToo) {
    {
        SettingsStore store = open();
        // Enough rows to fill several pages, so that damage to one page leaves others readable.
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'x'));
    }
    // The damage goes to byte 3 * 4096 + 100 = 12388, in the fourth page of 4096 bytes. The file
    // has to reach that far, or the write would merely lengthen it.
    ASSERT_GT(fs::file_size(file()), 3 * 4096u);
    // Inside a table page: the file still opens, only the check finds it.
    writeBytes(file(), std::string(200, '\xA5'), 3 * 4096 + 100);

    SettingsStore store = open();
    EXPECT_TRUE(log.contains(file().string()));
    EXPECT_EQ(asideFiles().size(), 1u);
    // The values that could still be read and pass their checksums carry over, unchanged.
    const auto rescued = store.entries();
    EXPECT_GT(rescued.size(), 0u);
    // Fewer than all 400 must be back: the overwritten bytes held real rows, and those may not
    // reappear.
    EXPECT_LT(rescued.size(), 400u);
    EXPECT_TRUE(log.contains("started a fresh store with the " + std::to_string(rescued.size()) +
                             " values that could be read and checked"));
    // A rescued row has to be right in full. A row with a strange key or a changed text would mean
    // that damaged bytes were carried over.
    for (const auto& e : rescued) {
        EXPECT_EQ(e.key.rfind("key", 0), 0u) << e.key;
        EXPECT_EQ(e.value, (SettingsStore::Entry::Value{std::string(40, 'x')})) << e.key;
    }

    // Two damaged files in the same second still get distinct names.
    store = SettingsStore::openInMemory(log);
    // The damaged file's store was replaced by one in memory, which closed it; its file can now be
    // overwritten from the first byte, header included.
    writeBytes(file(), std::string(5000, 'z'));
    SettingsStore third = open();
    EXPECT_EQ(asideFiles().size(), 2u);
}

// A path that runs through a regular file can never become a folder, whoever runs the test. The
// error must name the path that was asked for.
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
    // Opens the file with SQLite directly, after the store is closed, to raise the version number
    // in its header. The rows are not touched.
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    EXPECT_THROW(open(), StoreError);
    // A newer version is not damage: the file must be neither moved aside nor replaced by an empty
    // store.
    EXPECT_TRUE(asideFiles().empty());

    // Nothing was lost: back at our version the value is still there.
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // Putting the known version number back shows that the refused open changed nothing else in
    // the file.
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
    // The trigger is created through a second connection but is stored in the database, so it also
    // fires for writes of the store that is already open.
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER boom AFTER INSERT ON settings WHEN NEW.key = 'boom'"
                           " BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    store.setInt("Lifes", 3);
    // The body catches the first error and goes on, yet the group as a whole must still fail. Were
    // it to return normally, the caller would believe that Gems had been saved.
    EXPECT_THROW(store.transaction([&] {
        store.setInt("Gems", 1);
        EXPECT_THROW(store.setInt("boom", 1), StoreError);
        store.setInt("Lifes", 0);
    }),
                 StoreError);
    // Still the value from before the group: the 0 written after SQLite's rollback must not have
    // been committed on its own.
    EXPECT_EQ(store.getInt("Lifes"), 3);
    EXPECT_FALSE(store.hasKey("Gems"));
    // The failed group leaves no state behind that would block the next one.
    store.transaction([&] { store.setInt("Gems", 2); });
    EXPECT_EQ(store.getInt("Gems"), 2);
}

// Runs `body` in a child process and returns its exit status; -1 for anything else.
template <class Body>
pid_t spawn(Body body) {
    // Returns the child's process id to the parent at once; exitStatus later waits for it. Only
    // the parent gets past the `if`, because the child ends inside it.
    pid_t child = fork();
    if (child == 0) {
        // 3 stands for an exception that left `body`, so the bodies use other numbers for their
        // own results.
        int status = 3;
        try {
            status = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child %d: %s\n", getpid(), e.what());
        }
        // Ends the child without running destructors or exit handlers inherited from the parent,
        // which would otherwise delete the test folder or go on with the test.
        _exit(status);
    }
    return child;
}

// Waits for the child and gives the status it passed to _exit. Death by a signal or a failed wait
// gives -1, which no normal exit can return.
int exitStatus(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(StoreFolder, ASecondGameOnTheFolderIsRefusedUntilTheFirstEnds) {
    // Two pipes fix the order of events: a byte through `ready` says that the child holds the
    // lock, and closing `hold` tells it to end.
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t first = spawn([&] {
        DataFolderLock held = DataFolderLock::acquire(dir);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) return 4;
        close(hold[1]);  // so that the parent closing its end ends the read
        // Blocks until the parent closes its end, when read returns 0. A negative result, for
        // example after an interrupting signal, is simply tried again.
        while (read(hold[0], &c, 1) < 0) {
        }
        raise(SIGKILL);  // the system drops the lock, nothing else does
        return 0;
    });
    ASSERT_GT(first, 0);
    // With the parent's copy closed, a child that dies early makes the read below return 0 instead
    // of waiting for ever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    try {
        DataFolderLock::acquire(dir);
        ADD_FAILURE() << "a second lock of the folder was granted";
    } catch (const DataFolderInUse& e) {
        // The message has to name the folder and the process that holds it, not the one that was
        // refused.
        EXPECT_EQ(std::string(e.what()), "another Gemhop is already running with data folder " +
                                             dir.string() + " (process " + std::to_string(first) +
                                             ")");
    }

    close(hold[1]);
    int status = 0;
    // The lock is sure to be free only when the first process has ended, so the test waits for
    // that before taking it.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    close(ready[0]);
    close(hold[0]);

    DataFolderLock mine = DataFolderLock::acquire(dir);
    // The lock is per holder and not per process: a second acquire fails even where the first was
    // made by the same code.
    EXPECT_THROW(DataFolderLock::acquire(dir), DataFolderInUse);  // in one process too
    mine = DataFolderLock::acquire(dir / "other");                // let go of the first
    EXPECT_NO_THROW(DataFolderLock::acquire(dir));
}

// Games started together on a fresh folder or a damaged store: each one either runs or is
// refused for the folder, one process alone sets a damaged file aside, and every game that
// reported its writes finds them afterwards in the live store.
TEST_F(StoreFolder, GamesStartedTogetherOnADamagedStoreLoseNoWrite) {
    // An environment variable sets the number of rounds, so the same test can run briefly by
    // default or for long when hunting a rare race.
    const char* env = std::getenv("GEMHOP_TRIALS");
    const int rounds = env ? std::atoi(env) : 10;
    const std::string garbage(6000, 'g');
    int ran = 0, refused = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path folder = dir / ("r" + std::to_string(round));
        // Odd rounds start on a damaged file and even ones on no folder at all, so both ways of
        // starting fresh are raced.
        const bool damaged = round % 2 == 1;
        if (damaged) {
            fs::create_directories(folder);
            writeBytes(folder / SettingsStore::kFileName, garbage);
        }

        // A starting gate: each child waits in read until every write end of the pipe is closed.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> games;
        for (int g = 0; g < 3; ++g) {
            games.push_back(spawn([&, g] {
                // Each child inherits a copy of the write end. Left open, it would keep the gate
                // shut for the child itself and the others.
                close(start[1]);
                char c;
                while (read(start[0], &c, 1) < 0) {
                }
                std::optional<DataFolderLock> held;
                try {
                    held.emplace(DataFolderLock::acquire(folder));
                } catch (const DataFolderInUse&) {
                    // A refusal is a proper outcome and gets its own status, so it is not mistaken
                    // for an error, which gives 3.
                    return 10;
                }
                Log quiet;
                quiet.setEcho(false);
                SettingsStore store =
                    SettingsStore::openFile(*held, SettingsStore::kFileName, quiet);
                // Keys carry the number of the game, for example "game1_3", so a lost write can be
                // traced and no game overwrites another's.
                for (int k = 0; k < 5; ++k)
                    store.setInt("game" + std::to_string(g) + "_" + std::to_string(k), k);
                return 0;
            }));
        }
        close(start[0]);
        close(start[1]);  // all start at once

        std::vector<int> status;
        for (pid_t game : games) status.push_back(exitStatus(game));
        // All children have been waited for, so their locks must be free; an exception here would
        // mean that one was left behind.
        const DataFolderLock after = DataFolderLock::acquire(folder);
        SettingsStore live = SettingsStore::openFile(after, SettingsStore::kFileName, log);
        for (int g = 0; g < 3; ++g) {
            ASSERT_TRUE(status[g] == 0 || status[g] == 10) << "round " << round << " game " << g;
            // Only a game that ended with 0 reported its writes. A refused one wrote nothing, so
            // its keys are not looked for.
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
        // Exactly one copy in a damaged round: a second would mean that another game had taken the
        // fresh store for the damaged one and moved it away.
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
        // The target does not exist yet, so the link dangles until one of the two processes
        // creates the database. Each folder has its own lock, hence neither process is refused.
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
                // Both write the same key, so which value stays is left open; the test asks only
                // that each open and write succeeds.
                store.setString("by", folder.filename().string());
                return 0;
            }));
        }
        close(start[0]);
        close(start[1]);
        // Any status but 0 counts, including -1 for a child that was killed.
        for (pid_t game : games) failed += exitStatus(game) != 0;
    }
    EXPECT_EQ(failed, 0) << "of " << 2 * rounds << " opens";
}

// A store whose values are easy to find among the file's bytes.
TEST_F(StoreFolder, AValueWhoseBytesChangedIsCopiedAsideRemovedAndTheRestKept) {
    // SQLite stores integers and floating point numbers with the highest byte first. Reversing the
    // bytes of a little-endian machine gives the sequence to look for: 0x12345678 becomes 12 34 56
    // 78.
    auto bigEndian = [](auto value) {
        std::string bytes(sizeof value, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        std::reverse(bytes.begin(), bytes.end());
        return bytes;
    };
    // The column holds 8-byte numbers, so the float is found in the file in its widened form.
    const double time = static_cast<double>(1234.5678f);
    struct Case {
        std::string key;     // the row that is damaged
        std::string needle;  // bytes of that row; the middle one gets a bit flipped
    };
    // One case for each type of value, and a last one in which the key is hit instead: its value
    // is intact, but the row no longer says what it belongs to.
    const std::vector<Case> cases = {
        {"Gems", bigEndian(std::int32_t{0x12345678})},
        {"Level1_time", bigEndian(time)},
        {"CurrentLevel", "Marker"},
        {"Unique_KeyText_unlocked", "KeyText"},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.key);
        lock.reset();
        log.clear();
        const fs::path folder = dir / ("case" + std::to_string(n));
        DataFolderLock held = DataFolderLock::acquire(folder);
        const fs::path db = folder / SettingsStore::kFileName;
        std::vector<SettingsStore::Entry> kept;
        {
            // The block closes the store before the file is read as bytes, so that the rows are
            // found in the main database file.
            SettingsStore store = SettingsStore::openFile(held, SettingsStore::kFileName, log);
            store.setInt("Gems", 0x12345678);
            store.setFloat("Level1_time", 1234.5678f);
            store.setString("CurrentLevel", "Level-Marker-Text");
            store.setInt("Unique_KeyText_unlocked", 1);
            store.setInt("Lifes", 4);
            kept = store.entries();
        }
        std::erase_if(kept, [&](const SettingsStore::Entry& e) { return e.key == c.key; });
        std::string bytes = readBytes(db);
        const size_t at = bytes.find(c.needle);
        ASSERT_NE(at, std::string::npos);
        // The bytes must occur only once, otherwise the flip might land outside the row that the
        // case is about.
        ASSERT_EQ(bytes.find(c.needle, at + 1), std::string::npos);
        // Flips one bit in the middle byte. In "Marker" that is 'k', 0x6B, which becomes 0x6F:
        // "Maroer". The row keeps its length and the text stays valid, so only a checksum can
        // tell.
        bytes[at + c.needle.size() / 2] ^= 0x04;
        writeBytes(db, bytes);

        SettingsStore store = SettingsStore::openFile(held, SettingsStore::kFileName, log);
        EXPECT_TRUE(log.contains(db.string() + ": 1 value fails its checksum"));
        EXPECT_EQ(store.entries(), kept);  // the damaged row, whatever its key now, is gone

        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".db" && e.path() != db) aside.push_back(e.path());
        // Here the damaged file is copied, not moved: the live database stays in place with its
        // good rows, and the copy preserves the bytes as they were found.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(aside[0].string()));
        EXPECT_EQ(readBytes(aside[0]), bytes);  // exactly as found
        EXPECT_TRUE(fs::exists(aside[0].string() + "-wal"));
        EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));

        // Repaired for good: the next start finds nothing wrong.
        log.clear();
        // Closes the repaired file, so the next line really opens it anew.
        store = SettingsStore::openInMemory(log);
        EXPECT_EQ(SettingsStore::openFile(held, SettingsStore::kFileName, log).entries(), kept);
        EXPECT_FALSE(log.contains("checksum"));
    }
}

// A store written before values had checksums keeps every value and gains them.
TEST_F(StoreFolder, AStoreWithoutChecksumsIsUpgradedKeepingEveryValue) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // Builds the older layout by hand, with a row for each type. The float with NULL in every
    // column is how a NaN looks in the table, and must read as NaN, not as 0.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings ("
                           " key TEXT PRIMARY KEY NOT NULL,"
                           " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
                           " int_value INTEGER, float_value REAL, text_value TEXT"
                           ") WITHOUT ROWID;"
                           "INSERT INTO settings VALUES ('Lifes', 'int', -3, NULL, NULL);"
                           "INSERT INTO settings VALUES ('Level1_time', 'float', NULL, 12.5, NULL);"
                           "INSERT INTO settings VALUES ('nan', 'float', NULL, NULL, NULL);"
                           "INSERT INTO settings VALUES ('CurrentLevel', 'string', NULL, NULL,"
                           " 'Level1');"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    // The first start upgrades the file; the second opens the upgraded one and must find the same
    // four values, now with checksums that hold.
    for (int start = 0; start < 2; ++start) {
        SettingsStore store = open();
        EXPECT_EQ(store.getInt("Lifes"), -3);
        EXPECT_EQ(store.getFloat("Level1_time"), 12.5f);
        EXPECT_TRUE(std::isnan(store.getFloat("nan")));
        EXPECT_EQ(store.getString("CurrentLevel"), "Level1");
        EXPECT_EQ(store.entries().size(), 4u);
    }
    EXPECT_FALSE(log.contains("checksum"));
    EXPECT_FALSE(log.contains("damaged"));
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The version number must have moved up with the layout, or the next start would try the
    // upgrade again.
    EXPECT_EQ(sqlite3_column_int(s, 0), SettingsStore::kSchemaVersion);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// One flipped bit anywhere in the file: the game either refuses the file and leaves it as it is,
// or opens with values that are all as written (a value that cannot be trusted is dropped, and
// then the file is kept aside). A changed value is never read.
TEST_F(StoreFolder, AFlippedBitNeverOpensAsAChangedValue) {
    const char* env = std::getenv("GEMHOP_TRIALS");
    const int trials = env ? std::atoi(env) : 60;
    std::vector<SettingsStore::Entry> written;
    // The undamaged store is written once; each trial then works on its own copy of those bytes in
    // a folder of its own.
    const fs::path pristine = dir / "pristine";
    {
        const DataFolderLock held = DataFolderLock::acquire(pristine);
        SettingsStore store = SettingsStore::openFile(held, SettingsStore::kFileName, log);
        store.setInt("Lifes", 4);
        store.setInt("Gems", 1234567);
        store.setInt("DoubleJump", 1);
        store.setString("CurrentLevel", "Level2");
        for (const char* level : {"Level1", "Level2", "Level3"}) {
            store.setInt(std::string(level) + "_unlocked", 1);
            store.setInt(std::string(level) + "_gems", 17);
            store.setFloat(std::string(level) + "_time", 61.25f);
        }
        written = store.entries();
    }
    // Read only after the store is closed, so the copies start from a finished file.
    const std::string bytes = readBytes(pristine / SettingsStore::kFileName);

    // A fixed seed repeats the same bits on each run with the same library, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    int refused = 0, whole = 0, dropped = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path folder = dir / ("flip" + std::to_string(trial));
        fs::create_directories(folder);
        std::string flipped = bytes;
        // Picks a bit of the whole file: bit 13 is in byte 13 / 8 = 1, with mask 1 << 5. The upper
        // limit is inclusive, hence the - 1.
        const size_t bit = std::uniform_int_distribution<size_t>(0, bytes.size() * 8 - 1)(rng);
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        writeBytes(folder / SettingsStore::kFileName, flipped);
        SCOPED_TRACE("bit " + std::to_string(bit));

        log.clear();
        const DataFolderLock held = DataFolderLock::acquire(folder);
        std::vector<SettingsStore::Entry> found;
        try {
            // The store is a temporary and is closed at the end of this statement, before the
            // folder's files are compared below.
            found = SettingsStore::openFile(held, SettingsStore::kFileName, log).entries();
        } catch (const StoreError&) {
            ++refused;
            // A refused file must be byte for byte what it was, so that nothing is lost by trying
            // to open it.
            EXPECT_EQ(readBytes(folder / SettingsStore::kFileName), flipped);
            continue;
        }
        // Compares whole entries, so a wrong key, type or value is caught alike. Missing entries
        // are allowed here and dealt with below.
        for (const auto& e : found) {
            EXPECT_NE(std::find(written.begin(), written.end(), e), written.end())
                << "opened with a changed value under \"" << e.key << "\"";
        }
        // Each entry found was one of those written, so an equal count means that none is missing:
        // the flip hit bytes that carry no value.
        if (found.size() == written.size()) {
            ++whole;
            continue;
        }
        ++dropped;
        // Values may be dropped, but never silently: the log has to say so.
        EXPECT_TRUE(log.contains("damaged") || log.contains("checksum"));
        // Any file in the folder may be the copy, since its name is not fixed; what counts is that
        // one of them still has the damaged bytes in full.
        bool kept = false;
        for (const auto& e : fs::directory_iterator(folder))
            kept = kept || readBytes(e.path()) == flipped;
        EXPECT_TRUE(kept) << "the damaged file was not kept";
    }
    // The split between the outcomes is printed, not checked, since it depends on which bits were
    // drawn.
    std::printf(
        "%d flipped bits: %d opened whole, %d opened without the values they hit, %d refused\n",
        trials, whole, dropped, refused);
}

}  // namespace
}  // namespace gh
