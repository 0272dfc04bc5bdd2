// The window is remembered in the program's own settings store, not in the progress store: a
// new game, which deletes every progress key, leaves it as it was. (The dummy video driver of
// the test environment has one display of 1024x768.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/app/Program.h"
#include "engine/core/Log.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/ProgramFolder.h"

using namespace gh;
namespace fs = std::filesystem;

namespace {

using Keys = std::map<std::string, int>;

struct Folder : gh::test::ProgramFolder {
    Folder() : ProgramFolder("program-window") {}
    // Replaces the settings with `keys`, or reads them all; the lock is only held meanwhile.
    void write(const Keys& keys) const {
        Log log;
        const DataFolderLock lock = DataFolderLock::acquire(dir / "data");
        SettingsStore s = SettingsStore::openFile(lock, kProgramSettingsFile, log);
        s.deleteAll();
        for (const auto& [key, value] : keys) s.setInt(key, value);
    }
    Keys read(const char* file = kProgramSettingsFile) const {
        Log log;
        const DataFolderLock lock = DataFolderLock::acquire(dir / "data");
        Keys keys;
        for (const auto& e : SettingsStore::openFile(lock, file, log).entries())
            keys[e.key] = std::get<std::int32_t>(e.value);
        return keys;
    }
};

}  // namespace

TEST(ProgramWindow, OpensAsItWasLeftAndANewGameKeepsIt) {
    Folder f;
    ProgramOptions o = f.options(false);
    o.frames = 2;
    GameHooks newGame;  // as the title screen's new game does it
    newGame.storeOpened = [](Runtime&, SettingsStore& store) {
        store.setInt("Gems", 12);
        store.deleteAll();
        store.setInt("Lifes", 4);
    };

    ASSERT_EQ(runProgram(o, newGame), 0);
    EXPECT_EQ(f.read(), (Keys{{"Fullscreen", 0},
                              {"WindowHeight", 720},
                              {"WindowWidth", 1280},
                              {"WindowX", -128},  // centred, wider than the display
                              {"WindowY", 24}}));
    EXPECT_EQ(f.read(SettingsStore::kFileName), (Keys{{"Lifes", 4}}));

    struct Case {
        const char* what;
        Keys before, after;
    };
    const Case cases[] = {
        {"size and place",
         {{"WindowWidth", 800}, {"WindowHeight", 600}, {"WindowX", 30}, {"WindowY", 40}},
         {{"Fullscreen", 0},
          {"WindowHeight", 600},
          {"WindowWidth", 800},
          {"WindowX", 30},
          {"WindowY", 40}}},
        {"a place off every display is centred",
         {{"WindowWidth", 800}, {"WindowHeight", 600}, {"WindowX", 5000}, {"WindowY", 40}},
         {{"Fullscreen", 0},
          {"WindowHeight", 600},
          {"WindowWidth", 800},
          {"WindowX", 112},
          {"WindowY", 84}}},
        {"full screen keeps the size out of it",
         {{"WindowWidth", 640}, {"WindowHeight", 480}, {"Fullscreen", 1}},
         {{"Fullscreen", 1}, {"WindowHeight", 480}, {"WindowWidth", 640}}},
        {"a size no window has is not used",
         {{"WindowWidth", 3}, {"WindowHeight", 100000}, {"WindowX", 0}, {"WindowY", 0}},
         {{"Fullscreen", 0},
          {"WindowHeight", 720},
          {"WindowWidth", 1280},
          {"WindowX", 0},
          {"WindowY", 0}}},
    };
    for (const Case& k : cases) {
        f.write(k.before);
        ASSERT_EQ(runProgram(o, newGame), 0) << k.what;
        EXPECT_EQ(f.read(), k.after) << k.what;
    }

    o.headless = true;  // a headless run has no window to remember
    f.write({{"WindowWidth", 800}, {"WindowHeight", 600}});
    ASSERT_EQ(runProgram(o, newGame), 0);
    EXPECT_EQ(f.read(), (Keys{{"WindowHeight", 600}, {"WindowWidth", 800}}));
}
