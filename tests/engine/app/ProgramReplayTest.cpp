#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/Program.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreService.h"

using namespace gh;
namespace fs = std::filesystem;

// Named: the folder's tests are built as one unit.
namespace replay_test {

// Folds everything the game can read from the input, every frame, into its state, together
// with the frame times and random draws, so that any difference in a replay shows in the dump.
struct InputEcho : Component {
    float x = 0, y = 0, joystick = 0, time = 0;
    int jumps = 0, submits = 0, cancels = 0, pauses = 0, draws = 0;
    std::string seen;

    void onUpdate() override {
        const Input& in = *runtime().service<Input>();
        const float dt = scene().deltaTime();
        time += scene().unscaledDeltaTime();
        x += in.axisRaw("Horizontal") * dt;
        y += in.axisRaw("Vertical") * dt;
        joystick += in.scriptedJoystick().value_or(0) * dt;
        if (in.buttonDown("Jump")) {
            ++jumps;
            // Counted on from what the store held: a replay must start from the same.
            SettingsStore& store = runtime().service<StoreService>()->store();
            store.setInt("Jumps", store.getInt("Jumps") + 1);
            draws += runtime().random().rangeInt(0, 1000);
        }
        submits += in.button("Submit");
        cancels += in.buttonUp("Cancel");
        if (in.keyDown("Escape")) {
            ++pauses;
            runtime().setTimeScale(runtime().timeScale() == 0 ? 1 : 0);
        }
        std::ostringstream o;
        for (const PointerInput& p : in.pointers())
            o << "p" << p.id << ":" << p.phase << "@" << p.windowPos.x << "," << p.windowPos.y
              << " ";
        for (const WidgetPress& w : in.widgetPresses()) o << "w" << w.path << w.phase << " ";
        if (in.hover()) o << "h" << in.hover()->x << " ";
        if (in.lostFocusThisFrame()) o << "lost ";
        if (in.gainedFocusThisFrame()) o << "gained ";
        if (!o.str().empty()) seen += std::to_string(runtime().frameCount()) + ":" + o.str() + "\n";
        object().setPosition({x, y, joystick});
    }
};

void registerEcho(Registry& r) {
    r.component<InputEcho>("InputEcho")
        .state("x", &InputEcho::x)
        .state("y", &InputEcho::y)
        .state("joystick", &InputEcho::joystick)
        .state("time", &InputEcho::time)
        .state("jumps", &InputEcho::jumps)
        .state("submits", &InputEcho::submits)
        .state("cancels", &InputEcho::cancels)
        .state("pauses", &InputEcho::pauses)
        .state("draws", &InputEcho::draws)
        .state("seen", &InputEcho::seen);
}

std::string testName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Replay : ::testing::Test {
    fs::path dir = fs::path(::testing::TempDir()) / ("program-replay-" + testName());
    GameHooks hooks{registerEcho, {}, {}};

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "content/scenes");
        std::ofstream(dir / "content/project.json")
            << R"({"firstScene": "Start", "layers": ["Default"]})";
        std::ofstream(dir / "content/scenes/Start.json")
            << R"({"objects": [{"id": "echo", "components": [{"type": "InputEcho"}]}]})";
        std::ofstream(dir / "content/scenes/Other.json")
            << R"({"objects": [{"id": "other", "components": [{"type": "InputEcho"}]}]})";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run in a data folder of its own.
    ProgramOptions options(const std::string& run) {
        ProgramOptions o;
        o.content = dir / "content";
        o.dataDir = dir / ("data-" + run);
        o.headless = true;
        o.dumpFile = dir / (run + ".json");
        return o;
    }
};

// A session of varied frame times (a tiny one right after a long one included) and input of
// every kind, paused and resumed, in another scene than the first.
const char* const kSession = R"(frame 0.016666668 20
frame 0.01 7
frame 0.1
frame 0.0000001
frame 0.033 12
frame 0.02 40
0 axis Horizontal 1
0.05 joystick -0.5
0.1 jump
0.12 keydown Right
0.2 pointer 0 down 300 200
0.21 pointer 0 move 320.5 210
0.25 pointer -1 down 10 10
0.3 pointer 0 up 330 220
0.31 hover 640 360
0.33 press #canvas/play
0.4 key Escape
0.45 focus off
0.5 focus on
0.55 pad 0.25 -1 1 0
0.6 pad 0 0 0 1
0.62 pad 0 0 0 0
0.7 key Escape
0.75 release-all
0.8 keyup Right
0.81 keydown Return
0.9 keyup Return
0.95 jump
)";

TEST_F(Replay, ARecordedSessionReplaysToTheSameDumpAndRecordsItselfAgain) {
    std::ofstream(dir / "session.txt") << kSession;
    ProgramOptions first = options("first");
    first.scene = "Other";
    first.seed = 9;
    first.seedGiven = true;
    first.ads = "never";
    first.adsGiven = true;
    first.inputScript = dir / "session.txt";
    first.recordFile = dir / "recording.txt";
    ASSERT_EQ(runProgram(first, hooks), 0);
    const std::string recording = read(first.recordFile);
    for (const char* head :
         {"\nseed 9\n", "\nscene Other\n", "\nads never\n", "\nscreen 1280 720\n"})
        EXPECT_NE(recording.find(head), std::string::npos) << head << " in\n" << recording;

    // Nothing but the recording: its seed, scene, mode and frame times.
    ProgramOptions replay = options("replay");
    replay.inputScript = first.recordFile;
    replay.recordFile = dir / "again.txt";
    ASSERT_EQ(runProgram(replay, hooks), 0);
    const std::string dump = read(first.dumpFile);
    EXPECT_EQ(read(replay.dumpFile), dump);
    EXPECT_EQ(read(replay.recordFile), recording);

    // The recording saw what the game saw: every kind of input left its mark.
    const Json state = Json::parse(dump);
    EXPECT_EQ(state["scene"], "Other");
    EXPECT_EQ(state["frame"], 81);
    const Json& echo = state["objects"][0]["components"][0]["fields"];
    EXPECT_EQ(echo["jumps"], 1);  // pad A (the script's jumps press the on-screen button)
    EXPECT_EQ(echo["pauses"], 2);
    EXPECT_GT(echo["submits"].get<int>(), 0);
    EXPECT_EQ(echo["cancels"], 3);  // two Escapes and pad B
    for (const char* mark : {"p0:0@300,200", "p0:1@320.5,210", "p-1:0@10,10", "h640", "lost",
                             "gained", "w#canvas/play0", "wjumpButton0"})
        EXPECT_NE(echo["seen"].get<std::string>().find(mark), std::string::npos) << mark;
}

// A session started from saved progress and settings replays on another machine, where the
// stores hold something else, and leaves that machine's stores as they were.
// A session recorded on another screen than the headless default replays on a surface of
// that size, so its pointer positions land where they did.
TEST_F(Replay, AHeadlessReplayRunsOnTheRecordedScreenSize) {
    std::ofstream(dir / "phone.txt") << "screen 2340 1080\nframe 0.016666668 3\n"
                                        "0 pointer 0 down 2300 1050\n0.02 pointer 0 up 2300 1050\n";
    ProgramOptions replay = options("phone");
    replay.inputScript = dir / "phone.txt";
    replay.recordFile = dir / "again.txt";
    replay.screenshotFile = dir / "phone.png";
    ASSERT_EQ(runProgram(replay, hooks), 0);
    EXPECT_NE(read(replay.recordFile).find("\nscreen 2340 1080\n"), std::string::npos)
        << read(replay.recordFile);
    // The picture's own header: width and height, big-endian, at bytes 16 and 20.
    const std::string png = read(replay.screenshotFile);
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 2340u);
    EXPECT_EQ(be32(20), 1080u);
}

TEST_F(Replay, TheStoresAtTheStartTravelWithTheRecordingAndTheReplayLeavesTheOwnAlone) {
    auto fill = [&](const std::string& run, int jumps, float volume) {
        fs::create_directories(dir / ("data-" + run));
        const DataFolderLock lock = DataFolderLock::acquire(dir / ("data-" + run));
        Log log;
        SettingsStore progress = SettingsStore::openFile(lock, SettingsStore::kFileName, log);
        progress.setInt("Jumps", jumps);
        progress.setFloat("Best time", 12.5f);
        progress.setString("Name #1", jumps ? "100% \"odd\"\n # text" : "");
        progress.setString("", "empty key");
        SettingsStore settings = SettingsStore::openFile(lock, kProgramSettingsFile, log);
        settings.setFloat("MusicVolume", volume);
    };
    fill("first", 40, 0.25f);
    fill("replay", 0, 1.0f);
    const auto own = [&] { return read(dir / "data-replay" / SettingsStore::kFileName); };
    const std::string ownBefore = own();
    std::ofstream(dir / "session.txt") << "frame 0.02 30\n0.1 keydown Space\n0.3 keyup Space\n"
                                          "0.4 pad 0 0 1 0\n";
    ProgramOptions first = options("first");
    first.inputScript = dir / "session.txt";
    first.recordFile = dir / "recording.txt";
    ASSERT_EQ(runProgram(first, hooks), 0);

    ProgramOptions replay = options("replay");
    replay.inputScript = first.recordFile;
    replay.recordFile = dir / "again.txt";
    ASSERT_EQ(runProgram(replay, hooks), 0);
    const std::string dump = read(first.dumpFile);
    EXPECT_EQ(read(replay.dumpFile), dump);
    EXPECT_EQ(read(replay.recordFile), read(first.recordFile));
    const Json state = Json::parse(dump);
    EXPECT_EQ(state["programSettings"]["musicVolume"], 0.25);
    bool counted = false;
    for (const Json& k : state["store"])
        if (k["key"] == "Jumps") counted = k["value"] == 42;
    EXPECT_TRUE(counted) << state["store"];
    EXPECT_EQ(own(), ownBefore);
}

TEST_F(Replay, ARecordingThatCannotBeWrittenExitsWithOneNamingIt) {
    struct Case {
        const char* what;
        fs::path record;
        const char* message;
    } cases[] = {
        {"into a missing folder", dir / "no/such/recording.txt", "No such file"},
        {"to a full device", "/dev/full", "No space left on device"},
    };
    for (const Case& k : cases) {
        ProgramOptions o = options("failed");
        o.frames = 3;
        o.recordFile = k.record;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runProgram(o, hooks), 1) << k.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("gemhop: record: "), std::string::npos) << k.what << ": " << err;
        EXPECT_NE(err.find(k.message), std::string::npos) << k.what << ": " << err;
        // The dump is written all the same.
        EXPECT_TRUE(fs::exists(o.dumpFile)) << k.what;
    }
}

}  // namespace replay_test
