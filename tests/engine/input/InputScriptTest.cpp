/*
 * Checks the text format of scripted play and the service that plays it back. The parser tests
 * turn script text into timed events, set-up values and stored values, and pin the exact wording
 * of errors, where a parse error leads with the file name and line number. Recorded events also go
 * the other way: they are formatted again and must equal the text they came from. The player tests
 * add a ScriptPlayer to a runtime, step frames of fixed length and read the effect back from the
 * Input service, so script times are checked as frame numbers. The last test starts from a script
 * file named in the runtime options.
 */
#include "engine/input/InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/core/DataError.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptPlayer.h"
#include "tests/support/TestRuntime.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

TEST(InputScriptTest, ParsesEveryEventCommentsAndBlankLines) {
    // The text mixes the layouts a hand-written script may have: leading spaces, a tab after the
    // time, a CRLF ending and a comment after an event. A # followed by a space starts a comment,
    // while the # of #canvas/menu/play belongs to the path and must survive. Two events may share
    // a time, as the two at 1.25 do.
    const auto script = InputScript::parse(
        "# a playthrough\n"
        "\n"
        "0 joystick 1\n"
        "0.5 jump   # first gap\n"
        "  1.25 key Escape\n"
        "1.25 key Left Shift\n"
        "2 axis Vertical -0.5\n"
        "3 press #canvas/menu/play\n"
        "4\trelease-all\r\n",
        "play.txt");
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].kind, ScriptEvent::Joystick);
    EXPECT_EQ(e[0].value, 1);
    EXPECT_EQ(e[0].line, 3);
    EXPECT_EQ(e[1].kind, ScriptEvent::Jump);
    // Times and values here, such as 0.5, 1.25 and -0.5, are exact in binary, so plain equality is
    // enough.
    EXPECT_EQ(e[1].time, 0.5);
    EXPECT_EQ(e[2].kind, ScriptEvent::Key);
    EXPECT_EQ(e[2].name, "Escape");
    // A key name runs to the end of the line, so it can hold a space.
    EXPECT_EQ(e[3].name, "Left Shift");
    EXPECT_EQ(e[4].kind, ScriptEvent::Axis);
    EXPECT_EQ(e[4].name, "Vertical");
    EXPECT_EQ(e[4].value, -0.5f);
    EXPECT_EQ(e[5].kind, ScriptEvent::Press);
    EXPECT_EQ(e[5].name, "#canvas/menu/play");
    EXPECT_EQ(e[6].kind, ScriptEvent::ReleaseAll);
    EXPECT_EQ(e[6].line, 9);
}

// Each case is one line put after a good one, with the full message it must raise. The message
// quotes the rejected word and, where the choice is small, lists what is accepted, so adding an
// event kind means changing the expected text here and in the start-up test below. Some cases
// depend on the order of checks: -1 is both negative and earlier than the first event at 1, and
// the negative time is what gets reported. The frame count limit is 2 to the power 40, and the
// case goes one above it.
TEST(InputScriptTest, BadLinesAreErrorsNamingFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"jump", "expected a time in seconds, got \"jump\""},
        {"1s jump", "expected a time in seconds, got \"1s\""},
        {"nan jump", "expected a time in seconds, got \"nan\""},
        {"-1 jump", "time must not be negative, got -1"},
        {"0.5 jump", "time 0.5 is before the previous event's 1"},
        {"2", "expected an event after the time"},
        {"2 jmp",
         "unknown event \"jmp\" (expected joystick, jump, key, axis, press, "
         "release-all, end, keydown, keyup, pointer, hover, focus or pad)"},
        {"2 jump now", "unexpected \"now\" after jump"},
        {"2 joystick", "joystick needs a value from -1 to 1"},
        {"2 joystick left", "joystick value must be a number, got \"left\""},
        {"2 joystick 1.5", "joystick value must be from -1 to 1, got 1.5"},
        {"2 key", "key needs a key name"},
        {"2 key Flurb", "unknown key \"Flurb\""},
        {"2 axis Horizontal", "axis needs an axis name and a value"},
        {"2 axis Sideways 1", "unknown axis \"Sideways\" (expected Horizontal or Vertical)"},
        {"2 axis Vertical -2", "axis value must be from -1 to 1, got -2"},
        {"2 press", "press needs a widget id path such as #canvas/playButton"},
        {"2 press canvas/play",
         "press needs a widget id path starting with #, got \"canvas/play\""},
        {"2 release-all now", "unexpected \"now\" after release-all"},
        {"2 end now", "unexpected \"now\" after end"},
        {"await", "await needs a scene name"},
        {"await Level1 2", "unexpected \"2\" after await"},
        {"2 keyup", "keyup needs a key name"},
        {"2 keydown Flurb", "unknown key \"Flurb\""},
        {"2 pointer 0 down 1", "pointer needs an id, down, move or up, and a position"},
        {"2 pointer -2 down 1 1",
         "pointer id must be -1 (the mouse) or a finger from 0 to 1000, got \"-2\""},
        {"2 pointer 0 drag 1 1", "pointer phase must be down, move or up, got \"drag\""},
        {"2 pointer 0 up inf 1", "pointer x must be a number, got \"inf\""},
        {"2 hover 1", "hover needs a position"},
        {"2 focus maybe", "focus must be on or off, got \"maybe\""},
        {"2 pad 0 2 0 0", "pad vertical must be from -1 to 1, got 2"},
        {"2 pad 0 0 yes 0", "pad A must be 0 or 1, got \"yes\""},
        {"frame", "frame needs a time in seconds"},
        {"frame 0", "frame time must be more than 0 and at most 1 second, got \"0\""},
        {"frame 2", "frame time must be more than 0 and at most 1 second, got \"2\""},
        {"frame 0.1 0", "frame count must be a whole number above 0, got \"0\""},
        {"frame 0.1 2 3", "unexpected \"3\" after frame"},
        {"frame 0.1 1099511627777", "more than 1099511627776 frames"},
        {"seed -1", "seed must be a whole number, got \"-1\""},
        {"scene", "scene needs a scene name"},
        {"screen 0 720", "screen size must be from 1 to 16384 pixels, got \"0\""},
        {"stored disk", "stored: expected progress or settings, got \"disk\""},
        {"stored progress int Lifes",
         "stored needs progress or settings, then a type, a key and a value"},
        {"stored progress bool On 1", "stored: type must be int, float or string, got \"bool\""},
        {"stored progress int Lifes 3.5", "stored: int value must be a whole number, got \"3.5\""},
        {"stored settings string Name %4", "stored: bad text \"%4\""},
        {"stored settings string %zz x", "stored: bad key \"%zz\""},
    };
    // Failures inside the loop are not fatal, so one wrong message does not hide the cases after
    // it.
    for (const Case& c : cases) {
        // Line 1 is good, so the bad one is line 2.
        try {
            // The good line's time of 1 is also what makes "0.5 jump" go backwards; the other
            // timed cases use 2 to stay clear of that check, apart from those whose time is itself
            // bad.
            InputScript::parse(std::string("1 jump\n") + c.line + "\n", "play.txt");
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("play.txt:2: ") + c.message);
        }
    }
}

// Only a regular file is read: a FIFO or a device would block or never end.
// What a recording writes: device events and set-up lines, each event written back by
// format exactly as it was read, numbers included.
TEST(InputScriptTest, RecordedLinesReadBackAsTheyWereWritten) {
    // The numbers are chosen to catch lost precision. The time 0.03333333507180214 is twice the
    // float nearest 1/60, written as a double; if times were kept as floats it would come back
    // with fewer digits and the text comparison would fail.
    const std::string events =
        "0.016666668 keydown Left Shift\n"
        "0.03333333507180214 keyup Left Shift\n"
        "0.1 pointer -1 down 12.25 700\n"
        "0.1 pointer 3 move 0.1 0.2\n"
        "0.1 pointer 0 up 1280 0\n"
        "0.2 hover 640.5 360\n"
        "0.3 focus off\n"
        "0.3 focus on\n"
        "0.4 pad -0.33333334 1 1 0\n"
        "0.5 joystick 0.1\n"
        "0.5 axis Horizontal -1\n"
        "0.5 jump\n"
        "0.5 key J\n"
        "0.5 press #canvas/play\n"
        "0.5 release-all\n";
    // Set-up lines carry no time and may stand before or after the events, as the last frame line
    // does. The seed is the largest 64-bit unsigned value, which a signed or floating-point parse
    // could not hold.
    const auto script = InputScript::parse(
        "seed 18446744073709551615\n"
        "scene Level1\n"
        "ads slow\n"
        "screen 2340 1080\n"
        "frame 0.016666668 3\n"
        "frame 0.016666668\n"
        "frame 0.1\n" +
            events + "frame 0.0000001 2\n",
        "rec.txt");
    EXPECT_EQ(script.seed(), UINT64_MAX);
    EXPECT_EQ(script.scene(), "Level1");
    EXPECT_EQ(script.ads(), "slow");
    EXPECT_EQ(script.screen(), std::make_pair(2340, 1080));
    const FrameTimes& frames = script.frameTimes();
    // The frame lines give 3 + 1 + 1 + 2 = 7 frames. The first two lines have the same time and
    // merge into one run of 4, so indexes 0 to 3 are 0.016666668, index 4 is 0.1, and 5 and 6 are
    // 0.0000001.
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames.runs().size(), 3u);  // equal times in a row are one run
    EXPECT_EQ(frames.at(3), 0.016666668f);
    EXPECT_EQ(frames.at(4), 0.1f);
    EXPECT_EQ(frames.at(6), 0.0000001f);

    std::string written;
    for (const ScriptEvent& e : script.events()) {
        // The shortest text that reads back as the same double is at most 24 characters, so 32 is
        // enough. to_chars writes no terminating zero, which is why the string is built from the
        // two pointers.
        char time[32];
        const auto end = std::to_chars(time, time + sizeof time, e.time).ptr;
        written += std::string(time, end) + " " + InputScript::format(e) + "\n";
    }
    // One comparison covers the whole text, so a change in order, spacing or digits of a single
    // event fails it. The field checks after it show that the values were understood and not just
    // carried along as text.
    EXPECT_EQ(written, events);
    const auto& e = script.events();
    EXPECT_EQ(e[2].kind, ScriptEvent::Pointer);
    EXPECT_EQ(e[2].id, -1);
    EXPECT_EQ(e[2].x, 12.25f);
    EXPECT_EQ(e[8].kind, ScriptEvent::Pad);
    // The pad line reads horizontal, vertical, A, B, so "1 1 0" at its end is vertical 1, A held
    // and B free.
    EXPECT_TRUE(e[8].a);
    EXPECT_FALSE(e[8].b);

    // Stored values: keys and texts of any bytes, empty ones included, read back as written.
    const std::vector<StoredValue> values = {
        {"Lifes", int32_t{-3}},
        {"Best time", 12.345679f},
        {"Name #1", std::string("100% \"odd\"\n\t # text")},
        {"", std::string()},
    };
    const std::string stored = InputScript::formatStored("progress", values);
    // A stored line with just the store's name means the store is present and empty. That differs
    // from having no such line, which gives nullopt, as the earlier script shows below.
    const auto withStores = InputScript::parse(stored + "stored settings\n", "rec.txt");
    EXPECT_EQ(withStores.storedProgress(), values) << stored;
    EXPECT_EQ(withStores.storedSettings(), std::vector<StoredValue>{});
    EXPECT_EQ(script.storedProgress(), std::nullopt);

    // Set-up lines come once; a script without them has none.
    try {
        InputScript::parse("seed 1\nseed 2\n", "rec.txt");
        ADD_FAILURE();
    } catch (const DataError& err) {
        // The error points at the second seed line, not at the first one, which was valid when it
        // was read.
        EXPECT_EQ(std::string(err.what()), "rec.txt:2: seed is set twice");
    }
    const auto plain = InputScript::parse("0 jump\n", "play.txt");
    EXPECT_TRUE(plain.frameTimes().empty());
    EXPECT_EQ(plain.seed(), std::nullopt);
    EXPECT_EQ(plain.scene(), std::nullopt);
}

TEST(InputScriptTest, WhatIsNotARegularFileIsAnErrorNamingIt) {
    const fs::path fifo = fs::path(::testing::TempDir()) / "input-script-fifo";
    // A FIFO left by an earlier run would make mkfifo fail, since it does not replace an existing
    // path.
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/play.txt", "/nonexistent/play.txt: file not found"},
        {fifo.string(), fifo.string() + ": is a FIFO, not a regular file"},
        {"/dev/zero", "/dev/zero: is a device, not a regular file"},
        {"/", "/: is a folder, not a regular file"},
    };
    // These messages have no line number, because the file is refused before any text is parsed.
    // If load opened the FIFO for reading, this test would hang instead of failing, as nothing
    // here ever writes to it.
    for (auto& [file, message] : cases) {
        try {
            InputScript::load(file);
            ADD_FAILURE() << file;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    fs::remove(fifo);
}

// What the input service shows in one frame.
struct Seen {
    bool escape = false;
    float horizontal = 0;
    // Empty when no script value is set, which is not the same as a joystick held at 0.
    std::optional<float> joystick;
    std::vector<WidgetPress> presses;
};

TEST(ScriptPlayerTest, EventsApplyOnTheFrameTheyAreDueInRealTime) {
    test::TestRuntime rt;
    rt.load(R"({"objects": []})");
    Input& input = *rt->service<Input>();
    auto& player = rt->addService(
        std::make_unique<ScriptPlayer>(*rt, InputScript::parse("0 key Escape\n"
                                                               "0.05 axis Horizontal 1\n"
                                                               "0.1 joystick -0.5\n"
                                                               "0.1 press #canvas/play\n"
                                                               "0.2 jump\n"
                                                               "0.3 release-all\n",
                                                               "play.txt")));
    // Paused: the script runs on real time all the same.
    rt->setTimeScale(0);
    // The first entry is a filler so that an index equals a frame number. Twenty frames reach
    // about 0.33 s, past the last event at 0.3.
    std::vector<Seen> frames(1);  // frames[n] is frame n
    for (int n = 1; n <= 20; ++n) {
        // The float nearest 1/60 is slightly above it, so three frames add up to a little over
        // 0.05 and the axis event is due on frame 3, not 4. In the same way 0.1 falls on frame 6,
        // 0.2 on frame 12 and 0.3 on frame 18.
        rt.frames(1, 1.0f / 60.0f);
        frames.push_back({input.keyDown("Escape"), input.axisRaw("Horizontal"),
                          input.scriptedJoystick(), input.widgetPresses()});
    }
    EXPECT_TRUE(player.finished());

    EXPECT_TRUE(frames[1].escape);
    // A scripted key is a tap: it went down on frame 1 and is no longer newly down on frame 2.
    // Axis and joystick values, by contrast, hold until they are changed or released.
    EXPECT_FALSE(frames[2].escape);
    EXPECT_EQ(frames[2].horizontal, 0);
    EXPECT_EQ(frames[3].horizontal, 1);  // 3/60 s = 0.05
    EXPECT_EQ(frames[17].horizontal, 1);
    EXPECT_EQ(frames[5].joystick, std::nullopt);
    EXPECT_EQ(frames[6].joystick, -0.5f);
    // Frames on either side of the two presses, to show that a press takes two frames and leaves
    // nothing behind.
    for (int n : {1, 5, 8, 11, 14}) EXPECT_TRUE(frames[n].presses.empty()) << n;
    ASSERT_EQ(frames[6].presses.size(), 1u);
    EXPECT_EQ(frames[6].presses[0].path, "#canvas/play");
    EXPECT_EQ(frames[6].presses[0].phase, PointerInput::Down);
    ASSERT_EQ(frames[7].presses.size(), 1u);
    EXPECT_EQ(frames[7].presses[0].phase, PointerInput::Up);
    ASSERT_EQ(frames[12].presses.size(), 1u);
    // A jump event arrives as a press of the widget jumpButton, with its down on frame 12 and its
    // up on frame 13, and not as a key.
    EXPECT_EQ(frames[12].presses[0].path, "jumpButton");
    ASSERT_EQ(frames[13].presses.size(), 1u);
    EXPECT_EQ(frames[13].presses[0].phase, PointerInput::Up);
    // release-all at 0.3 drops the held axis to 0 and takes the joystick value away altogether,
    // instead of setting it to 0.
    EXPECT_EQ(frames[18].horizontal, 0);
    EXPECT_EQ(frames[18].joystick, std::nullopt);
}

// Scripts of one scene each, chained: nothing applies while another scene runs, and the times
// after an await count from the first frame of the scene it names, as if the run began there.
TEST(ScriptPlayerTest, AwaitHoldsUntilTheSceneRunsAndTimesCountFromItsStart) {
    test::TestRuntime rt;
    rt.load(R"({"objects": []})", "A");
    Input& input = *rt->service<Input>();
    rt->addService(std::make_unique<ScriptPlayer>(*rt, InputScript::parse("0 key J\n"
                                                                          "await B\n"
                                                                          "0 key Escape\n"
                                                                          "0.05 key J\n"
                                                                          "await B\n"
                                                                          "0.1 end\n",
                                                                          "chain.txt")));
    std::string seen;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            rt.frames(1, 1.0f / 60.0f);
            // One letter for each frame makes the whole timeline readable in a single string.
            // Escape is tested first, so it would win if both keys went down together.
            seen += input.keyDown("Escape") ? 'E' : input.keyDown("J") ? 'J' : '.';
            if (rt->quitRequested()) seen += '|';
        }
    };
    // In scene A just the J before the first await applies. The other seven frames are dots,
    // however long the script has been waiting.
    frames(8);
    rt->replaceScene(rt->newScene("B"));
    // The second await finds B running: from B's start again, so the end is at its 6th frame.
    frames(6);
    // In B, Escape lands on the first frame, J at 0.05 on the third, and the end at 0.1 on the
    // sixth. The bar comes after that frame's dot, since the quit is looked at once the frame has
    // run.
    EXPECT_EQ(seen, "J.......E.J...|");
}

TEST(ScriptPlayerTest, TheRuntimeOptionsStartTheScriptAndABadOneStopsStartUp) {
    std::string pattern = (fs::path(testing::TempDir()) / "gh_script_XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs the string's own writable buffer, and
    // the path is taken from the string afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "good.txt") << "0 key J\n";
    std::ofstream(dir / "bad.txt") << "0 key J\n\n0.5 hop\n";

    Runtime::Options o;
    o.content = GEMHOP_BUILT_CONTENT;
    o.inputScript = dir / "good.txt";
    {
        // Each runtime has its own block, so the first is destroyed before the second one is made.
        Runtime rt(o);
        rt.log().setEcho(false);
        installEngine(rt);
        // Setting the inputScript option is enough: installEngine reads the file and registers the
        // player.
        ASSERT_NE(rt.service<ScriptPlayer>(), nullptr);
        rt.replaceScene(rt.newScene("Test"));
        rt.frame(1.0f / 60.0f);
        EXPECT_TRUE(rt.service<Input>()->keyDown("J"));
    }
    o.inputScript = dir / "bad.txt";
    {
        Runtime rt(o);
        rt.log().setEcho(false);
        try {
            // The bad script has to stop start-up here, before a scene exists or a frame runs. The
            // runtime is built outside the try, so an error from its constructor would not be
            // mistaken for this one.
            installEngine(rt);
            ADD_FAILURE();
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), (dir / "bad.txt").string() +
                                                 ":3: unknown event \"hop\" (expected joystick, "
                                                 "jump, key, axis, press, release-all, end, "
                                                 "keydown, keyup, pointer, hover, focus or pad)");
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gh
