/*
 * Runs the whole program in-process, from command-line parsing to exit status, against small
 * content folders written to the temporary directory. Each run takes a set of options, loads a
 * scene, plays a few headless frames and leaves a dump, a screenshot or an error message, which
 * the tests then read back. The folders are named after the running test, so a fixture has to be
 * created inside a test body. Failures are judged by the status 1 and, in several cases, by the
 * text captured from stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include "engine/app/Program.h"

using namespace gh;
namespace fs = std::filesystem;

namespace {

// Puts a program name in front, as in a real argv, so that the cases list only the options
// themselves.
ProgramOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "gemhop");
    return parseProgramOptions(static_cast<int>(args.size()), args.data());
}

// Per test: ctest runs the tests of this program in parallel processes.
std::string testName() {
    // GoogleTest has a current test only while one is running; outside a test the pointer is null.
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Content with one good scene and one that cannot load, plus a separate data folder. Both folders
// are deleted on construction rather than afterwards, so files left by an earlier run of the same
// test cannot affect this one.
struct TempContent {
    fs::path dir = fs::path(::testing::TempDir()) / ("program-content-" + testName());
    fs::path data = fs::path(::testing::TempDir()) / ("program-data-" + testName());
    TempContent() {
        fs::remove_all(dir);
        fs::remove_all(data);
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "project.json") << R"({"firstScene": "Start", "layers": ["Default"]})";
        std::ofstream(dir / "scenes/Start.json")
            << R"({"objects": [{"id": "hero", "position": [1, 2, 3]}]})";
        // Valid JSON with an unknown component type: the scene is listed by its file name but
        // fails when it is loaded.
        std::ofstream(dir / "scenes/Broken.json")
            << R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})";
    }
    // The frame limit makes the run end by itself; tests change single fields of the returned
    // copy.
    ProgramOptions options() {
        ProgramOptions o;
        o.content = dir;
        o.dataDir = data;
        o.headless = true;
        o.frames = 5;
        return o;
    }
};

}  // namespace

TEST(Program, ParsesOptionsAndRejectsBadOnes) {
    ProgramOptions o =
        parse({"--scene", "Level1", "--headless", "--frames", "10", "--fixed-dt", "0.02", "--seed",
               "7", "--ads", "slow", "--debug-draw", "--record", "session.txt"});
    EXPECT_EQ(o.scene, "Level1");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_FLOAT_EQ(*o.fixedDt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.ads, "slow");
    EXPECT_EQ(o.recordFile, "session.txt");
    // Given, so that a replayed recording's own seed and mode give way.
    EXPECT_TRUE(o.seedGiven && o.adsGiven);
    // With no arguments both flags stay false, which tells a default seed or ad mode from one that
    // was typed.
    EXPECT_FALSE(parse({}).seedGiven || parse({}).adsGiven);
    EXPECT_TRUE(o.debugDraw);
    // An existing folder stands where a file is expected, and parsing already refuses it. The
    // string must outlive the table below, which holds its c_str pointer.
    const std::string folder = ::testing::TempDir();
    // Covers a missing value, text that is not a number, values out of range, an unknown mode or
    // option, empty names and folders given as files.
    const std::vector<std::vector<const char*>> bad = {{"--frames"},
                                                       {"--frames", "ten"},
                                                       {"--frames", "-1"},
                                                       {"--fixed-dt", "0"},
                                                       {"--fixed-dt", "2"},
                                                       {"--seed", "1.5"},
                                                       {"--ads", "always"},
                                                       {"--what"},
                                                       {"--data-dir", ""},
                                                       {"--scene", ""},
                                                       {"--input", folder.c_str()},
                                                       {"--dump", ""},
                                                       {"--record", folder.c_str()},
                                                       {"--record", ""}};
    for (auto& args : bad)
        EXPECT_THROW(parse(args), UsageError) << args[0] << " " << (args.size() > 1 ? args[1] : "");
}

TEST(Program, HelpListsTheControlsTheAdModesAndTheScenes) {
    TempContent c;
    const std::string help = programHelp(c.dir);
    for (const char* part :
         {"--ads MODE", "never  no advertisement ever becomes ready", "--record FILE",
          "controls:", "Escape pauses", "A jumps, Start pauses", "Escape or B go back"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
    // Start is written before Broken, so this order shows that the list is sorted; the newline
    // shows that nothing follows it.
    EXPECT_NE(help.find("scenes in " + c.dir.string() + ": Broken Start\n"), std::string::npos)
        << help;
}

TEST(Program, RunsHeadlessAndDumpsTheState) {
    TempContent c;
    ProgramOptions o = c.options();
    o.dumpFile = fs::path(::testing::TempDir()) / ("program-dump-" + testName() + ".json");
    // An ASSERT, because everything below reads the file that this run writes.
    ASSERT_EQ(runProgram(o, {}), 0);
    Json dump = Json::parse(std::ifstream(o.dumpFile));
    EXPECT_EQ(dump["scene"], "Start");  // the project's first scene
    EXPECT_EQ(dump["frame"], 5);
    // No fixed step was given, so five headless frames of 1/60 s each make about 0.083 s.
    EXPECT_NEAR(dump["time"].get<double>(), 5.0 / 60, 1e-6);
    EXPECT_EQ(dump["timeScale"], 1.0);
    ASSERT_EQ(dump["objects"].size(), 1u);
    EXPECT_EQ(dump["objects"][0]["path"], "hero");
    EXPECT_EQ(dump["objects"][0]["position"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_TRUE(dump["store"].is_array());
    EXPECT_TRUE(dump["log"].is_array());
}

TEST(Program, ASceneThatFailsToLoadOrAnUnusableStoreExitsWithOne) {
    TempContent c;
    ProgramOptions o = c.options();
    // This scene file exists and fails while loading; the next one has no file at all and gets a
    // message listing the scenes there are.
    o.scene = "Broken";
    EXPECT_EQ(runProgram(o, {}), 1);
    o.scene = "Missing";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(o, {}), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "there is no scene \"Missing\"; the scenes are: Broken, Start"),
              std::string::npos);
    o.scene = "Start";
    // A regular file in the middle of the path: no folder can be created beneath it, so the store
    // cannot be opened.
    std::ofstream(fs::path(::testing::TempDir()) / "program-file") << "x";
    o.dataDir =
        fs::path(::testing::TempDir()) / "program-file" / "sub";  // under a file: unwritable
    EXPECT_EQ(runProgram(o, {}), 1);
}

// Text that is not UTF-8 reaches the dump from the command line, from input scripts and from
// the cut of long call arguments in action-list labels; none of it may stop the dump.
TEST(Program, TheDumpWritesTextThatIsNotUtf8AsReplacementCharacters) {
    TempContent c;
    // 20 two-byte characters: the label's cut falls inside one.
    std::string accents;
    for (int i = 0; i < 20; ++i) accents += "\xc3\xa9";
    // The file name holds the lone byte 0xe9, which is not valid UTF-8, and the scene option below
    // must use the same byte to find it.
    std::ofstream(c.dir / "scenes/Caf\xe9.json") << R"({"objects": [
        {"id": "label", "components": [{"type": "Text"}]},
        {"id": "b", "components": [{"type": "Button", "OnClick": [
            {"target": "#label", "call": "Text.SetText", "args": [")" +
                                                        accents + R"("]}]}]}]})";
    const fs::path script = c.data.parent_path() / ("program-script-" + testName() + ".txt");
    // The byte 0xff never occurs in UTF-8. No widget has this name, so the press leaves a message
    // quoting it in the dump.
    std::ofstream(script) << "0 press #b\xff\n";
    ProgramOptions o = c.options();
    o.scene = "Caf\xe9";
    o.inputScript = script;
    o.dumpFile = fs::path(::testing::TempDir()) / ("program-dump-" + testName() + ".json");
    ASSERT_EQ(runProgram(o, {}), 0);
    // Parsing is a check in itself, as the JSON library rejects strings that are not valid UTF-8.
    const Json dump = Json::parse(std::ifstream(o.dumpFile));
    // The single bad byte becomes U+FFFD, which is the three bytes ef bf bd.
    EXPECT_EQ(dump["scene"], "Caf\xef\xbf\xbd");
    // Serialised again so that one search covers the whole dump; quotes inside strings are escaped
    // there, hence the backslashes in the text searched for.
    const std::string all = dump.dump();
    EXPECT_NE(all.find("press: no widget \\\"#b\xef\xbf\xbd\\\""), std::string::npos) << all;
    const std::string label =
        dump["objects"][1]["components"][0]["fields"]["OnClick"][0].get<std::string>();
    EXPECT_EQ(label.find("\xef\xbf\xbd"), std::string::npos) << label;  // cut between characters
    // The shortened label ends in a whole two-byte character followed by the dots.
    EXPECT_NE(label.find("\xc3\xa9..."), std::string::npos) << label;
}

// The dump and the screenshot are whole files or errors: a full device, a folder or a missing
// folder fail the run with a message, and a good write replaces the old file in one step.
TEST(Program, AFailedDumpOrScreenshotWriteExitsWithOne) {
    TempContent c;
    struct Case {
        const char* what;
        fs::path dump, screenshot;
        const char* message;
    };
    // An empty path asks for no such output, so each case fails through one file only. On Linux,
    // /dev/full can be opened but refuses writes for lack of space, which tests errors that come
    // after a successful open.
    const Case cases[] = {
        {"dump to a full device", "/dev/full", {}, "No space left on device"},
        {"screenshot to a full device", {}, "/dev/full", "No space left on device"},
        {"dump to a folder", c.dir, {}, "it is a folder"},
        {"dump into a missing folder", c.dir / "no/such/dump.json", {}, "No such file"},
        {"screenshot into a missing folder", {}, c.dir / "no/such/shot.png", "No such file"},
    };
    for (const Case& k : cases) {
        ProgramOptions o = c.options();
        o.dumpFile = k.dump;
        o.screenshotFile = k.screenshot;
        ::testing::internal::CaptureStderr();
        // The scene itself runs well here, so the status 1 comes from the failed write.
        EXPECT_EQ(runProgram(o, {}), 1) << k.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(k.message), std::string::npos) << k.what << ": " << err;
    }
    const fs::path old = c.data.parent_path() / ("program-old-" + testName() + ".json");
    std::ofstream(old) << "old";
    ProgramOptions o = c.options();
    o.dumpFile = old;
    ASSERT_EQ(runProgram(o, {}), 0);
    // The old text is not JSON, so parsing would throw if the file had not been replaced.
    EXPECT_EQ(Json::parse(std::ifstream(old))["scene"], "Start");
    // Looks beside the target for a leftover hidden file named after it, which a finished
    // replacement must not leave behind.
    for (const auto& e : fs::directory_iterator(old.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".program-old-"), std::string::npos)
            << e.path();
}
