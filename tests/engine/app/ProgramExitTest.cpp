// How the program ends when it cannot show a window, and when it is told to stop. Each run is a
// child process: SDL and the signal handlers are process-wide.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Program.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/ProgramFolder.h"

using namespace gh;
namespace fs = std::filesystem;

namespace {

struct Child {
    int status = -1;  // as waitpid reports it
    std::string err;
};

// Runs `run` in a child whose standard error is collected; `started` gets a pipe the child may
// write a byte to, and is called in the parent with the child's id once that byte arrives.
Child inChild(const std::function<int(int readyFd)>& run,
              const std::function<void(pid_t)>& started = {}) {
    int err[2], ready[2];
    if (pipe(err) != 0 || pipe(ready) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(err[0]);
        close(ready[0]);
        dup2(err[1], 2);
        _exit(run(ready[1]));
    }
    close(err[1]);
    close(ready[1]);
    if (started) {
        char c;
        if (read(ready[0], &c, 1) == 1) started(pid);
    }
    Child child;
    char buf[4096];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) child.err.append(buf, n);
    close(err[0]);
    close(ready[0]);
    waitpid(pid, &child.status, 0);
    return child;
}

struct Content : gh::test::ProgramFolder {
    Content() : ProgramFolder("program-exit", R"([{"id": "a"}])") {}
};

}  // namespace

TEST(ProgramExit, WithoutADisplayItSaysSoAndExitsWithOne) {
    Content c;
    struct Case {
        const char* what;
        const char* driver;  // SDL_VIDEODRIVER, or none
    };
    const Case cases[] = {{"no display", nullptr}, {"the X11 driver and no display", "x11"}};
    for (const Case& k : cases) {
        const Child child = inChild([&](int) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            if (k.driver)
                setenv("SDL_VIDEODRIVER", k.driver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            ProgramOptions o = c.options(false);
            o.frames = 1;
            return runProgram(o, {});
        });
        ASSERT_TRUE(WIFEXITED(child.status)) << k.what << ": " << child.err;
        EXPECT_EQ(WEXITSTATUS(child.status), 1) << k.what;
        EXPECT_NE(child.err.find("no display could be opened"), std::string::npos)
            << k.what << ": " << child.err;
        EXPECT_NE(child.err.find("--headless"), std::string::npos) << k.what;
    }
}

// A stop request ends the run at the next frame: the dump is written, the store closed, and
// the status says which signal it was.
TEST(ProgramExit, TermAndInterruptEndEveryModeCleanly) {
    Content c;
    struct Case {
        const char* what;
        bool headless;
        int signal;
    };
    const Case cases[] = {{"headless, SIGTERM", true, SIGTERM},
                          {"headless, SIGINT", true, SIGINT},
                          {"window, SIGTERM", false, SIGTERM}};
    for (const Case& k : cases) {
        const fs::path dump = c.dir / "dump.json";
        fs::remove(dump);
        const Child child = inChild(
            [&](int ready) {
                ProgramOptions o = c.options(k.headless);
                o.dumpFile = dump;  // no frame limit: runs until stopped
                GameHooks hooks;
                hooks.storeOpened = [ready](Runtime&, SettingsStore& store) {
                    store.setInt("Before", 1);
                    char b = 1;
                    if (write(ready, &b, 1) != 1) std::abort();
                };
                return runProgram(o, hooks);
            },
            [&](pid_t pid) { kill(pid, k.signal); });
        ASSERT_TRUE(WIFEXITED(child.status)) << k.what << ": " << child.err;
        EXPECT_EQ(WEXITSTATUS(child.status), 128 + k.signal) << k.what << ": " << child.err;
        const Json state = Json::parse(std::ifstream(dump));
        EXPECT_EQ(state["scene"], "Start") << k.what;
        EXPECT_EQ(state["store"][0]["key"], "Before") << k.what;
        // A store closed cleanly folds its write-ahead log back into the file.
        EXPECT_FALSE(fs::exists(c.dir / "data" / "progress.db-wal")) << k.what;
    }
}
