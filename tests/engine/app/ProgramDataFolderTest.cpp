#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Program.h"
#include "engine/store/DataFolderLock.h"
#include "tests/support/ProgramFolder.h"

using namespace gh;
namespace fs = std::filesystem;

// Two games on one data folder: the second stops at start-up with a message naming the folder.
TEST(ProgramDataFolder, ASecondGameOnTheSameFolderExitsWithOne) {
    const gh::test::ProgramFolder folder("program-folder");
    ProgramOptions options = folder.options();
    options.frames = 2;

    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t first = fork();
    ASSERT_NE(first, -1);
    if (first == 0) {  // the first game, holding its folder
        DataFolderLock lock = DataFolderLock::acquire(options.dataDir);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(4);
        close(hold[1]);  // so that the parent closing its end ends the read
        while (read(hold[0], &c, 1) < 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    ::testing::internal::CaptureStderr();
    const int status = runProgram(options, {});
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(message.find("gemhop: another Gemhop is already running with data folder " +
                           options.dataDir.string()),
              std::string::npos)
        << message;

    close(hold[1]);
    ASSERT_EQ(waitpid(first, nullptr, 0), first);
    EXPECT_EQ(runProgram(options, {}), 0);  // the folder is free once the first game ends
    close(ready[0]);
    close(hold[0]);
}
