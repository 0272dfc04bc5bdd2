/*
 * Builds a small content tree on disk for the test that is running and removes it again when the
 * object goes, so the running test's name must be available at construction.
 */
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace gh::test {

ProgramFolder::ProgramFolder(const std::string& prefix, const std::string& objects)
    : dir(std::filesystem::path(::testing::TempDir()) /
          (prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "content/scenes");
    std::ofstream(dir / "content/project.json") << R"({"firstScene": "Start"})";
    std::ofstream(dir / "content/scenes/Start.json") << R"({"objects": )" + objects + "}";
}

ProgramFolder::~ProgramFolder() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::filesystem::remove_all(dir, ignored);
}

ProgramOptions ProgramFolder::options(bool headless) const {
    ProgramOptions o;
    o.content = dir / "content";
    o.dataDir = dir / "data";
    o.headless = headless;
    return o;
}

}  // namespace gh::test
