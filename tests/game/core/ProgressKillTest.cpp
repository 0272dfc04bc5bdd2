// Kill trials: a child process completes levels and starts new games on a real store until it
// is killed with SIGKILL at a random moment; afterwards the store must hold the progress of a
// whole number of operations. GEMHOP_TRIALS sets the number of trials (scripts/kill-trials runs
// a thousand), GEMHOP_SEED the moments and operations drawn.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/SettingsStore.h"
#include "game/core/LevelRecords.h"

namespace gemhop {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<gh::SettingsStore::Entry>;

// The operations of a trial, drawn from its seed: completions of three levels with random gems
// and times, and now and then a new game.
class Operations {
  public:
    explicit Operations(unsigned seed) : rng_(seed) {}

    void applyNext(gh::SettingsStore& store) {
        if (std::uniform_int_distribution<int>(0, 7)(rng_) == 0) {
            LevelRecords::startNewGame(store);
            return;
        }
        static const char* const kScenes[] = {"Level1", "Level2", "Hub"};
        const char* scene = kScenes[std::uniform_int_distribution<int>(0, 2)(rng_)];
        const int gems = std::uniform_int_distribution<int>(0, 30)(rng_);
        const float time = std::uniform_int_distribution<int>(100, 9000)(rng_) / 100.0f;
        LevelRecords::recordCompletion(store, scene, gems, time);
    }

  private:
    std::mt19937 rng_;
};

gh::SettingsStore storeWith(const Entries& entries, gh::Log& log) {
    gh::SettingsStore store = gh::SettingsStore::openInMemory(log);
    for (const auto& e : entries) store.set(e.key, e.value);
    return store;
}

std::string describe(const Entries& entries) {
    std::string text;
    for (const auto& e : entries) {
        text += e.key + "=";
        std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    text += "\"" + v + "\"";
                else
                    text += std::to_string(v);
            },
            e.value);
        text += " ";
    }
    return text;
}

TEST(ProgressKill, AKilledGameLeavesWholeCompletionsAndNewGamesOnly) {
    const char* env = std::getenv("GEMHOP_TRIALS");
    const int trials = env ? std::atoi(env) : 40;
    gh::Log log;
    log.setEcho(false);
    std::string pattern = (fs::path(testing::TempDir()) / "gh_kill_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path dir = root / "data";

    const char* seedText = std::getenv("GEMHOP_SEED");
    std::mt19937 rng(seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                              : 20240611u);
    // One trial in four is killed counting from the start of the process (opening, creating or
    // upgrading the store), the others counting from the store being open, so that most kills
    // land among the operations.
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int beforeAny = 0, lastUnfinished = 0, lastLanded = 0, halfWritten = 0;
    long operations = 0;
    Entries state;
    for (int trial = 0; trial < trials; ++trial) {
        if (trial % 10 == 0) {
            fs::remove_all(dir);  // now and then from a fresh folder
            state.clear();
        }
        const unsigned seed = rng();
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(done[0]);
            gh::Log quiet;
            quiet.setEcho(false);
            const gh::DataFolderLock lock = gh::DataFolderLock::acquire(dir);
            gh::SettingsStore store =
                gh::SettingsStore::openFile(lock, gh::SettingsStore::kFileName, quiet);
            char c = 1;
            if (write(done[1], &c, 1) != 1) _exit(4);  // open
            Operations ops(seed);
            for (int n = 0; n < 1000000; ++n) {
                ops.applyNext(store);
                if (write(done[1], &c, 1) != 1) _exit(4);  // one more done
            }
            _exit(0);
        }
        close(done[1]);
        long reported = -1;  // the first byte tells that the store is open
        if (trial % 4 != 0) {
            char c;
            ASSERT_EQ(read(done[0], &c, 1), 1) << "trial " << trial << ": the store did not open";
            reported = 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "trial " << trial << ": the child stopped by itself";
        char buffer[4096];
        ssize_t n;
        while ((n = read(done[0], buffer, sizeof buffer)) > 0) reported += n;
        close(done[0]);
        reported = std::max(reported, 0L);

        // The store after the kill: opens clean, and equals the state after the reported
        // operations, or after one more (killed between its commit and its report).
        Entries found;
        {
            const gh::DataFolderLock lock = gh::DataFolderLock::acquire(dir);
            found = gh::SettingsStore::openFile(lock, gh::SettingsStore::kFileName, log).entries();
        }
        ASSERT_TRUE(log.entries().empty()) << "trial " << trial << ": " << log.entries()[0].text;

        gh::SettingsStore expected = storeWith(state, log);
        Operations ops(seed);
        for (long i = 0; i < reported; ++i) ops.applyNext(expected);
        const Entries whole = expected.entries();
        ops.applyNext(expected);
        const Entries oneMore = expected.entries();
        if (found == whole) {
            reported == 0 ? ++beforeAny : ++lastUnfinished;
        } else if (found == oneMore) {
            ++lastLanded;
        } else {
            ++halfWritten;
            ADD_FAILURE() << "trial " << trial << " after " << reported
                          << " operations: the store holds\n  " << describe(found)
                          << "\nexpected\n  " << describe(whole) << "\nor\n  " << describe(oneMore);
        }
        operations += reported;
        state = found;
    }
    fs::remove_all(root);
    std::printf(
        "%d kill trials, %ld operations reported done: %d killed before the first one ended, "
        "%d with the last one undone, %d with the last one kept, %d half-written\n",
        trials, operations, beforeAny, lastUnfinished, lastLanded, halfWritten);
}

}  // namespace
}  // namespace gemhop
