#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/app/Program.h"
#include "engine/core/FileRead.h"
#include "game/GameTypes.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
namespace fs = std::filesystem;

namespace {

// The files the first level reads, one per reader: project settings, scene, template,
// animator controller, sprite sheet, tile map and its tileset, a sound.
const std::vector<std::string> kJsonFiles = {"project.json",
                                             "scenes/Level1.json",
                                             "templates/player/player.json",
                                             "anim/player.controller.json",
                                             "art/player.sheet.json",
                                             "maps/level1.tmj",
                                             "art/tiles.tsj"};
const std::string kSound = "audio/sfx_10_jump.wav";

std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

std::string testName() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string n = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : n) c = c == '/' ? '-' : c;
    return n;
}

// A copy of the built content, one per test (ctest runs the tests in parallel processes).
struct DamagedContent {
    fs::path dir = fs::path(::testing::TempDir()) / ("damaged-" + testName());
    DamagedContent() {
        fs::remove_all(dir);
        fs::copy(GEMHOP_BUILT_CONTENT, dir, fs::copy_options::recursive);
    }
    ~DamagedContent() {
        std::error_code ec;
        for (auto& d : {dir, fs::path(dir.string() + "-outside"), fs::path(dir.string() + "-data")})
            fs::remove_all(d, ec);
    }
    // Puts the original file back, whatever took its place.
    void restore(const std::string& path) {
        fs::permissions((dir / path).parent_path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir / path);
        fs::copy_file(fs::path(GEMHOP_BUILT_CONTENT) / path, dir / path);
    }
    void write(const std::string& path, const std::string& text) {
        fs::remove_all(dir / path);
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    // The message of loading the first level from this content, or "" when it loads.
    std::string loadLevel() {
        try {
            gemhop::test::GameTestRuntime rt(dir.string());
            rt.loadContentScene("Level1");
            return "";
        } catch (const DataError& e) {
            return e.what();
        }
    }
};

struct Damage {
    std::string name;
    // Damages the file at `path` of the content; false when it cannot here (then skipped).
    std::function<bool(DamagedContent&, const std::string& path)> apply;
    std::string message;  // after the file's content path
    bool jsonOnly = true;
    // The damage is to the file's folder, so the message may name any file read from it.
    bool wholeFolder = false;
};

// The content path that `message` reports `fault` for ("a/b.json" of "...: a/b.json: fault").
std::string pathBefore(const std::string& message, const std::string& fault) {
    const size_t at = message.find(fault);
    if (at == std::string::npos) return "";
    const size_t start = message.rfind(": ", at - 1);
    return message.substr(start == std::string::npos ? 0 : start + 2,
                          at - (start == std::string::npos ? 0 : start + 2));
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> list = {
        {"number too large", [](auto& c, auto& p) { return c.write(p, "[1e400]"), true; },
         ": parse error at line 1, column 6: number overflow"},
        {"nesting too deep", [](auto& c, auto& p) { return c.write(p, nested(20000)), true; },
         ": nested deeper than 512 levels"},
        {"a list in place of an object", [](auto& c, auto& p) { return c.write(p, "[]"), true; },
         ": "},
        {"a folder",
         [](auto& c, auto& p) { return fs::remove(c.dir / p) && fs::create_directory(c.dir / p); },
         ": is a folder, not a regular file", false},
        {"a FIFO",
         [](auto& c, auto& p) {
             return fs::remove(c.dir / p), mkfifo((c.dir / p).c_str(), 0600) == 0;
         },
         ": is a FIFO, not a regular file", false},
        {"a loop of links",
         [](auto& c, auto& p) {
             fs::remove(c.dir / p);
             fs::create_symlink(fs::path(p).filename(), c.dir / p);
             return true;
         },
         ": cannot be read (Too many levels of symbolic links)", false},
        {"a link out of the content",
         [](auto& c, auto& p) {
             const fs::path outside = c.dir.string() + "-outside";
             fs::create_directories(outside);
             fs::copy_file(c.dir / p, outside / "x", fs::copy_options::overwrite_existing);
             fs::remove(c.dir / p);
             fs::create_symlink(outside / "x", c.dir / p);
             return true;
         },
         "\" leaves the content folder", false},
        {"too large",
         [](auto& c, auto& p) {
             fs::resize_file(c.dir / p, kMaxFileBytes * 16 + 1);  // sparse: no disk used
             return true;
         },
         ": file too large", false},
        {"unreadable",
         [](auto& c, auto& p) {
             fs::permissions(c.dir / p, fs::perms::none);
             // Root reads it anyway: nothing to show there.
             const int fd = ::open((c.dir / p).c_str(), O_RDONLY);
             if (fd >= 0) ::close(fd);
             return fd < 0;
         },
         ": cannot be read (Permission denied)", false},
        {"in a folder that cannot be searched",
         [](auto& c, auto& p) {
             const fs::path folder = (c.dir / p).parent_path();
             fs::permissions(folder, fs::perms::owner_read);  // listed, not entered
             const int fd = ::open((c.dir / p).c_str(), O_RDONLY);
             if (fd >= 0) ::close(fd);
             return fd < 0;
         },
         ": cannot be read (Permission denied)", false, true},
    };
    return list;
}

class DamagedContentTest : public ::testing::TestWithParam<size_t> {};

}  // namespace

// Each damage to each file the level reads is a load error naming that file, never an abort
// or a hang; the content as built still loads.
TEST_P(DamagedContentTest, IsALoadErrorNamingTheFile) {
    const Damage& damage = damages()[GetParam()];
    DamagedContent content;
    ASSERT_EQ(content.loadLevel(), "");
    std::vector<std::string> files = kJsonFiles;
    if (!damage.jsonOnly) files.push_back(kSound);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::is_regular_file(fs::path(GEMHOP_BUILT_CONTENT) / file))
            << "the level no longer reads it: name another file of its kind";
        if (!damage.apply(content, file)) {
            content.restore(file);
            continue;
        }
        const std::string message = content.loadLevel();
        if (damage.wholeFolder) {
            const std::string named = pathBefore(message, damage.message);
            EXPECT_EQ(fs::path(named).parent_path(), fs::path(file).parent_path())
                << "message: " << message;
        } else {
            EXPECT_NE(message.find(file + damage.message), std::string::npos)
                << "message: " << message << "\nexpected: " << file << damage.message;
        }
        content.restore(file);
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedContentTest, ::testing::Range<size_t>(0, damages().size()),
                         [](const auto& info) {
                             std::string n = damages()[info.param].name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

namespace {

// Runs the program headless for a frame; the exit status and what it printed.
std::pair<int, std::string> runOnce(ProgramOptions o, const DamagedContent& content) {
    if (o.content.empty()) o.content = content.dir;
    o.dataDir = content.dir.string() + "-data";
    o.headless = true;
    o.frames = 1;
    ::testing::internal::CaptureStderr();
    const int status = runProgram(o, gemhop::gameHooks());
    return {status, ::testing::internal::GetCapturedStderr()};
}

}  // namespace

// Settings of the wrong type stop the program with its message, not an abort.
TEST(DamagedProject, WrongTypesExitWithOneNamingTheKey) {
    DamagedContent content;
    const std::pair<const char*, const char*> cases[] = {
        {R"({"firstScene": 5})", "project.json: firstScene: expected a string, got an integer"},
        {R"({"firstScene": ""})", "project.json: firstScene: must name a scene"},
        {"[]", "project.json: expected an object, got an array"},
        {R"({"layers": ["Default", 3]})", "project.json: layers[1]: expected a string"},
        {R"({"layers": {}})", "project.json: layers: expected a list, got an object"},
        {R"({"gravity": [0, 1e400]})",
         "project.json: parse error at line 1, column 21: number overflow"},
    };
    for (auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        content.write("project.json", text);
        const auto [status, err] = runOnce({}, content);
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

// Names longer than the system takes are a message and exit 1, like any unreadable file.
TEST(DamagedProject, OverlongSceneOrContentExitsWithOne) {
    DamagedContent content;
    const std::string longName(5000, 'a');
    ProgramOptions scene;
    scene.scene = longName;
    ProgramOptions folder;
    folder.content = content.dir / longName;
    for (const ProgramOptions& o : {scene, folder}) {
        const auto [status, err] = runOnce(o, content);
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find(": cannot be read (File name too long)"), std::string::npos) << err;
    }
}
