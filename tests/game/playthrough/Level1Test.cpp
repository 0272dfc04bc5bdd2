// The first level as it ships, played through its real input path: a timed input script
// drives the on-screen joystick, the jump button and the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "engine/app/Program.h"
#include "engine/audio/AudioService.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UISystem.h"
#include "game/GameTypes.h"
#include "game/core/DataManager.h"
#include "game/core/PauseMenu.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/GameTestRuntime.h"
#include "tests/support/game/LevelRun.h"

using namespace gh;
using gemhop::PauseMenu;
using gemhop::PlayerController;
namespace fs = std::filesystem;

namespace {

// Frames are a fixed sixtieth of a second, so times turn into frame counts: 0.5 s is 30 frames,
// 1.5 s is 90.
constexpr float kDt = 1.0f / 60;

fs::path writeScript(const std::string& text) {
    return gemhop::test::writeTestScript("level1", text);
}

// Level1 opens with Bramble's welcome, which holds the player until its four pages are pressed
// through. A test's script plays after it: its times, and the fixture's, count from there.
constexpr int kWelcomeFrames = 40;
// Half a frame short, so each event lands on the same frame after the welcome as it would
// after the start, whatever the rounding.
constexpr double kWelcomeTime = (kWelcomeFrames - 0.5) * double(kDt);

// The four presses fall at frames 21, 27, 33 and 39, all inside the 40 welcome frames. The test's
// own script is then moved by 39.5 / 60 = 0.658 s, so even an event at time 0 still comes after
// the last press at 0.65.
std::string afterWelcome(const std::string& script) {
    std::ostringstream out;
    for (double t : {0.35, 0.45, 0.55, 0.65})
        out << t << " press #canvas/welcome/frame/nextFrame/next\n";
    return out.str() + gemhop::test::scriptPart(script, 0, 1e9, kWelcomeTime);
}

// Level1 loaded from the built content with the script playing once the welcome has closed.
struct Level1 {
    gemhop::test::GameTestRuntime rt;
    SceneObject* playerObject = nullptr;  // kept: its path changes while it rides
    // Counts only the frames run through step(). The welcome's frames are left out, so frame 0
    // here is time 0 of the test's script.
    int frame = 0;

    explicit Level1(const std::string& script)
        : rt(GEMHOP_BUILT_CONTENT, 1, writeScript(afterWelcome(script))) {
        rt.loadContentScene("Level1");
        playerObject = &rt.object("player");
        rt.frames(kWelcomeFrames, kDt);
        // GoogleTest's fatal assertions cannot be used in a constructor, so a welcome that is
        // still open is reported here and the test goes on.
        EXPECT_FALSE(PlayerController::instance->stopInput) << "the welcome has closed";
    }
    SceneObject& player() { return *playerObject; }
    SceneObject& camera() { return rt.object("camera"); }
    RigidBody& body() { return *player().getComponent<RigidBody>(); }
    // Runs frames until `seconds` of real time have passed since the level started.
    void runTo(double seconds) {
        while (frame * double(kDt) < seconds - 1e-9) step();
    }
    // The one place where `frame` advances. Calling rt.frames() directly from a test would leave
    // the count behind, and runTo() would then stop too late.
    void step() {
        rt.frames(1, kDt);
        ++frame;
    }
    // Plays of one sound-bank slot so far.
    int plays(const std::string& object) {
        // Counts over the service's whole record of plays, so a test checks for 0 before the
        // action and 1 after it.
        int n = 0;
        for (const PlayRecord& p : rt->service<AudioService>()->plays()) n += p.object == object;
        return n;
    }
};

}  // namespace

// The joystick is held fully right for 90 frames, and the camera and both background layers are
// compared with the player after each one.
TEST(Level1, RunningRightCarriesTheCameraAndTheFarBackgroundAlong) {
    Level1 l("0 joystick 1\n");
    SceneObject& far = l.rt.object("bgFar");
    SceneObject& middle = l.rt.object("bgMiddle");
    const float startX = l.player().position().x;
    const float farOffset = far.position().x - l.camera().position().x;
    const float middleStart = middle.position().x, cameraStart = l.camera().position().x;
    float x05 = 0;
    for (int i = 0; i < 90; ++i) {
        l.step();
        const Vec3 p = l.player().position(), c = l.camera().position();
        // Exact, with no lag allowed: the camera has the player's x within the same frame.
        ASSERT_FLOAT_EQ(c.x, p.x) << "frame " << l.frame;
        EXPECT_FLOAT_EQ(c.y, 6) << "below the band, the camera stays at its lowest height";
        EXPECT_NEAR(far.position().x - c.x, farOffset, 1e-4) << "frame " << l.frame;
        // The middle layer covers 0.52 of the camera's way: when the camera has gone 5, the layer
        // has gone 2.6.
        EXPECT_NEAR(middle.position().x - middleStart, 0.52f * (c.x - cameraStart), 1e-3);
        if (l.frame == 30) x05 = p.x;
    }
    // Measured from frame 30 to frame 90, exactly one second, so that getting up to speed in the
    // first half second does not lower the result.
    const float speed = (l.player().position().x - x05) / (60 * kDt);
    EXPECT_NEAR(speed, 7, 0.1) << "_horizontalSpeed";
    EXPECT_GT(x05, startX + 2.5f);
    EXPECT_TRUE(PlayerController::instance->isGrounded());
}

TEST(Level1, TheJumpButtonLeavesTheGroundAndPlaysTheJumpSound) {
    Level1 l("0.5 jump\n");
    // Stops three frames before the press, so the height is taken at rest and no jump sound may
    // have played yet.
    l.runTo(0.45);
    const float groundY = l.player().position().y;
    ASSERT_TRUE(PlayerController::instance->isGrounded());
    EXPECT_EQ(l.plays("#audio/sfx10"), 0);
    float top = groundY;
    bool landed = false;
    while (l.frame < 150) {
        l.step();
        top = std::max(top, l.player().position().y);
        // The player is also grounded before take-off, so a landing counts only once the jump has
        // risen more than 1. A rise of 2.4 at 12 up takes about 0.8 s there and back, well within
        // the 150 frames.
        if (top > groundY + 1 && PlayerController::instance->isGrounded()) landed = true;
    }
    // 12 up under three times gravity: about 2.4 high.
    EXPECT_GT(top, groundY + 2);
    EXPECT_TRUE(landed);
    EXPECT_NEAR(l.player().position().y, groundY, 0.05);
    EXPECT_EQ(l.plays("#audio/sfx10"), 1);
    EXPECT_FALSE(PlayerController::instance->jumpButton);
}

// platformA shuttles sideways; platformB climbs and drops along its loop.
TEST(Level1, ThePlayerRidesThePlatformsAndJumpsOff) {
    for (const char* name : {"platformA", "platformB"}) {
        SCOPED_TRACE(name);
        // A new level for each platform, so both rides start from the same state and the sound
        // count starts at 0.
        Level1 l("0 joystick 0\n1.5 jump\n");
        SceneObject& platform = l.rt.object(name);
        l.step();
        // Just above the platform's top (1 high, centred on its position), then falling.
        l.player().setPosition({platform.position().x, platform.position().y + 0.8f, 0});
        l.body().setVelocity({0, 0});
        l.runTo(0.5);
        ASSERT_EQ(l.player().parent(), &platform) << "landed on it";
        // Offsets from the platform take its own movement out of the comparison: a carried player
        // keeps the same offset at 0.5 s and at 1.45 s, just before the jump.
        const Vec3 offset = l.player().position() - platform.position();
        const Vec3 from = platform.position();
        l.runTo(1.45);
        EXPECT_GT(Vec3::distance(platform.position(), from), 2) << "it went on moving";
        const Vec3 now = l.player().position() - platform.position();
        EXPECT_NEAR(now.x, offset.x, 0.02) << "carried, with the joystick at rest";
        EXPECT_NEAR(now.y, offset.y, 0.02);
        EXPECT_NEAR(offset.y, 0.5f, 0.02) << "standing on its top";
        // The jump ends the contact; letting go keeps the player where it was in the world.
        Vec3 last = l.player().position();
        while (l.frame * kDt < 1.7f) {
            l.step();
            const Vec3 p = l.player().position();
            // The limits are per frame: 0.1 is 6 a second sideways, and 0.3 leaves room for the
            // jump's 12 a second, which is 0.2. A player thrown elsewhere on leaving its parent
            // would exceed them.
            EXPECT_LT(std::fabs(p.x - last.x), 0.1f) << "frame " << l.frame;
            EXPECT_LT(std::fabs(p.y - last.y), 0.3f) << "frame " << l.frame;
            last = p;
        }
        EXPECT_EQ(l.player().parent(), nullptr);
        EXPECT_GT(l.player().position().y, platform.position().y + 1.5f);
        EXPECT_EQ(l.plays("#audio/sfx10"), 1);
    }
}

TEST(Level1, EscapePausesEverythingAndAJumpPressedMeanwhileWaits) {
    // The script runs on real time, so the jump at 1.0 and the second Escape at 2.0 still arrive
    // while the time scale is 0.
    Level1 l("0 joystick 1\n0.5 key Escape\n1.0 jump\n2.0 key Escape\n");
    SceneObject& pauseScreen = l.rt.object("canvas/pauseScreen");
    l.runTo(0.45);
    EXPECT_FALSE(pauseScreen.activeSelf());
    l.runTo(0.5);
    ASSERT_TRUE(PauseMenu::instance->isPaused());
    EXPECT_EQ(l.rt->timeScale(), 0);
    EXPECT_TRUE(pauseScreen.activeInHierarchy());
    const Vec3 held = l.player().position();
    const Vec3 platformHeld = l.rt.object("platformA").position();
    l.runTo(1.95);
    // Compared exactly, over almost a second and a half: nothing may creep while paused.
    EXPECT_EQ(l.player().position(), held) << "the joystick is still held";
    EXPECT_EQ(l.rt.object("platformA").position(), platformHeld);
    EXPECT_TRUE(PlayerController::instance->jumpButton) << "the press waits";
    EXPECT_EQ(l.plays("#audio/sfx10"), 0);
    l.runTo(2.0);
    EXPECT_FALSE(PauseMenu::instance->isPaused());
    EXPECT_EQ(l.rt->timeScale(), 1);
    EXPECT_FALSE(pauseScreen.activeSelf());
    // Six frames after resuming, enough for the waiting press to be used up, play its sound once
    // and lift the player.
    l.runTo(2.1);
    EXPECT_FALSE(PlayerController::instance->jumpButton);
    EXPECT_EQ(l.plays("#audio/sfx10"), 1);
    EXPECT_GT(l.player().position().y, held.y + 0.5f);
    EXPECT_GT(l.player().position().x, held.x + 0.5f);
}

TEST(Level1, ThePauseScreenWorksFromTheKeyboard) {
    // Each key falls between two checks. Space at 1.16 comes just after the last focus check at
    // 1.15, and the three S presses, 0.03 s apart, still land on separate frames.
    Level1 l(
        "0.5 key Escape\n0.6 key Down\n0.7 key Down\n0.8 key Down\n0.9 key W\n1.0 key Up\n"
        "1.1 key Up\n1.16 key Space\n"
        "1.5 key Escape\n1.6 key S\n1.63 key S\n1.66 key S\n1.7 key Return\n");
    UISystem& ui = l.rt.scene().system<UISystem>();
    // Gives an empty string when nothing has the focus, which is what the closed screen must show.
    auto focused = [&] { return ui.focused() ? ui.focused()->id() : std::string(); };
    l.runTo(0.55);
    ASSERT_TRUE(PauseMenu::instance->_isPaused);
    EXPECT_EQ(focused(), "resume");
    // The focus after each of the six moves: three down to levelSelect, then W, Up and Up back to
    // resume. The arrows and the letter keys move it alike.
    const char* after[] = {"restart",       "optionsButton", "levelSelect",
                           "optionsButton", "restart",       "resume"};
    for (int i = 0; i < 6; ++i) {
        l.runTo(0.65 + 0.1 * i);
        EXPECT_EQ(focused(), after[i]) << i;
    }
    l.runTo(1.2);
    EXPECT_FALSE(PauseMenu::instance->_isPaused) << "Space pressed Resume";
    EXPECT_EQ(focused(), "");
    l.runTo(1.45);
    EXPECT_EQ(l.plays("#audio/sfx10"), 0) << "and did not also jump";
    l.runTo(1.55);
    EXPECT_EQ(focused(), "resume") << "each opening starts at Resume";
    l.runTo(1.8);
    // Asks the runtime for its current scene again, since `ui` was taken from the Level1 scene
    // that has just been left.
    EXPECT_EQ(l.rt.scene().name(), "WorldMap") << "Return pressed Level select";
}

TEST(Level1, TheProgramRunsTheLevelHeadlessAndDumpsWhatHappened) {
    const fs::path tmp = fs::path(::testing::TempDir()) / "level1-program";
    // Clears what an earlier run left, so an old dump cannot pass for this run's.
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    ProgramOptions o;
    o.scene = "Level1";
    o.content = GEMHOP_BUILT_CONTENT;
    o.dataDir = tmp / "data";
    o.headless = true;
    o.frames = kWelcomeFrames + 60;
    o.inputScript = writeScript(afterWelcome("0 joystick 1\n0.25 jump\n"));
    o.dumpFile = tmp / "dump.json";
    const int status = gh::runProgram(o, gemhop::gameHooks());
    // Comes before the status check, which returns from the test on failure and would skip it.
    gemhop::DataManager::use(nullptr);  // its store went with the program's runtime
    ASSERT_EQ(status, 0);
    const Json dump = Json::parse(std::ifstream(o.dumpFile));
    EXPECT_EQ(dump["scene"], "Level1");
    EXPECT_EQ(dump["frame"], kWelcomeFrames + 60);
    const Json* player = nullptr;
    // Iterates by reference because `player` keeps the address of an element inside `dump`; the
    // address of a loop copy would not outlive its turn.
    for (const Json& obj : dump["objects"])
        if (obj["path"] == "player") player = &obj;
    ASSERT_NE(player, nullptr);
    // A full second at 7 would cover 7, so asking for less leaves room for getting up to speed.
    EXPECT_GT((*player)["position"][0].get<double>(), 4 + 5) << "a second of running at 7";
    int jumps = 0;
    for (const Json& s : dump["sounds"]) jumps += s["object"] == "#audio/sfx10";
    EXPECT_EQ(jumps, 1);
}
