// The README's examples as written: its headless command line with the shipped input script,
// and its scene file, run against the built content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Program.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"
#include "game/core/DataManager.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kSource = GEMHOP_SOURCE_DIR;

// The README's fenced blocks whose opening line is "```" + `lang`, in order.
std::vector<std::string> blocks(const std::string& lang) {
    std::istringstream in(readText(kSource / "README.md"));
    std::vector<std::string> found;
    std::string line, block;
    bool inside = false, wanted = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inside && wanted) found.push_back(block);
            wanted = !inside && line == "```" + lang;
            inside = !inside;
            block.clear();
        } else if (inside) {
            block += line + "\n";
        }
    }
    return found;
}

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("gemhop-readme-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

// The command runs from the repository's root (./play changes there), so its script path is
// taken from the source folder; its /tmp outputs go to a folder of the test's own.
TEST(Readme, TheHeadlessExampleRunsAsWrittenWithTheShippedScript) {
    std::vector<std::string> words;
    for (const std::string& block : blocks("sh")) {
        std::istringstream lines(block);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("./play --headless", 0) == 0) {
                std::istringstream split(line);
                for (std::string w; split >> w;) words.push_back(w);
            }
    }
    ASSERT_FALSE(words.empty()) << "no ./play --headless line in the README";
    const fs::path out = freshDir("headless");
    std::string script;
    for (size_t i = 1; i < words.size(); ++i) {
        // The source folder itself may lie under /tmp, so the script is not an output.
        if (words[i - 1] == "--input")
            script = words[i], words[i] = (kSource / script).string();
        else if (words[i].rfind("/tmp/", 0) == 0)
            words[i] = (out / fs::path(words[i]).filename()).string();
    }
    ASSERT_EQ(script, "content/scripts/run.txt");
    EXPECT_EQ(blocks("").front(), readText(kSource / script))
        << "the README shows the script it runs";
    for (const char* extra : {"--content", GEMHOP_BUILT_CONTENT, "--data-dir"})
        words.push_back(extra);
    words.push_back((out / "data").string());
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());

    const ProgramOptions options = parseProgramOptions(int(argv.size()), argv.data());
    const int status = runProgram(options, gemhop::gameHooks());
    gemhop::DataManager::use(nullptr);  // its store went with the program's runtime
    ASSERT_EQ(status, 0);
    EXPECT_GT(fs::file_size(out / "frame.png"), 0u);
    const Json dump = Json::parse(std::ifstream(out / "state.json"));
    EXPECT_EQ(dump["frame"], 600);
    // The level's advertisement components note the service's start; nothing else is logged.
    for (const Json& entry : dump["log"])
        EXPECT_EQ(entry["level"], "info") << "every widget pressed exists: " << entry;
    EXPECT_EQ(dump["timeScale"], 1) << "paused with Escape, resumed with the button";
    int jumps = 0;
    for (const Json& s : dump["sounds"]) jumps += s["object"] == "#audio/sfx10";
    EXPECT_EQ(jumps, 3);
    const Json* player = nullptr;
    for (const Json& o : dump["objects"])
        if (o["path"] == "player") player = &o;
    ASSERT_NE(player, nullptr);
    EXPECT_GT((*player)["position"][0].get<double>(), 45) << "over the pit and up the step";
}

TEST(Readme, TheSceneExampleLoadsAndItsButtonStopsTheLift) {
    const std::vector<std::string> scenes = blocks("json");
    ASSERT_EQ(scenes.size(), 1u);
    const fs::path dir = freshDir("scene");
    std::ofstream(dir / "press.txt") << "0 press #canvas/stopLift\n";
    struct Case {
        const char* what;
        fs::path script;
        bool rises;
    } cases[] = {{"left alone, the lift rises", {}, true},
                 {"the button stops it", dir / "press.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gemhop::test::GameTestRuntime rt(GEMHOP_BUILT_CONTENT, 1, c.script);
        rt.load(scenes.front(), "Example");
        rt.frames(60);
        for (const auto& entry : rt->log().entries())
            EXPECT_EQ(entry.level, LogLevel::Info) << entry.text;
        EXPECT_EQ(rt.object("lift").position().y > 7, c.rises);
        EXPECT_EQ(rt.object("route").activeSelf(), c.rises);
    }
}
