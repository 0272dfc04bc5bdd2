/*
 * Records a session of SDL events with InputRecorder, saves it as text and plays it back in a
 * second runtime, which must show the same input on each frame. The events come from session, go
 * through SDL's own queue with push, and seen turns the resulting Input state into a string that
 * can be compared. During playback other device events are pushed as well, to show that they have
 * no effect. The queue is shared by the whole process, so it is emptied before each run and at the
 * end.
 */
#include "engine/input/InputRecorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/TestRuntime.h"

namespace gh {
// Named: the folder's tests are built as one unit.
namespace recorder_test {

namespace fs = std::filesystem;

// SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out and a
// negative value an error. The assertion leaves this helper but not the test that called it.
void push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
SDL_Event key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.repeat = repeat;
    e.key.keysym.sym = k;
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, whereas motion takes pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Everything the input service shows in a frame.
std::string seen(const Input& in) {
    // Joins the state into one string, so a single comparison covers it and a mismatch prints both
    // sides in full.
    std::ostringstream o;
    o << in.keyDown("Left") << in.key("Left") << in.keyUp("Left") << in.keyDown("Escape")
      << in.keyUp("Escape") << in.buttonDown("Jump") << in.button("Jump") << in.buttonUp("Jump")
      << " h" << in.axisRaw("Horizontal") << " v" << in.axisRaw("Vertical");
    for (const PointerInput& p : in.pointers())
        o << " p" << p.id << ":" << p.phase << "@" << p.windowPos.x << "," << p.windowPos.y;
    o << " held" << in.heldPointers().size();
    if (in.hover()) o << " hover" << in.hover()->x << "," << in.hover()->y;
    o << " focus" << in.hasFocus() << in.lostFocusThisFrame() << in.gainedFocusThisFrame();
    for (const WidgetPress& w : in.widgetPresses()) o << " w" << w.path << w.phase;
    return o.str();
}

// The devices' events of a session, frame by frame, with frame times long, short and tiny.
struct Step {
    float dt;
    std::vector<SDL_Event> events;
};
std::vector<Step> session() {
    // Covers awkward orders: finger 7 stays down while focus is lost and regained, and Escape goes
    // down and up within one frame. The frames of 1e-7 seconds test that very small times survive
    // being written as text.
    return {
        {1.0f / 60, {key(SDLK_LEFT, true)}},
        {0.1f, {key(SDLK_LEFT, true, true), finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}},
        {1e-7f, {finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), key(SDLK_LEFT, false)}},
        {0.25f, {window(SDL_WINDOWEVENT_FOCUS_LOST), motion(100, 200)}},
        {1.0f / 60, {window(SDL_WINDOWEVENT_FOCUS_GAINED), key(SDLK_SPACE, true)}},
        {1e-7f, {key(SDLK_SPACE, false), key(SDLK_ESCAPE, true), key(SDLK_ESCAPE, false)}},
        {1.0f / 60, {finger(SDL_FINGERUP, 7, 0.75f, 0.5f), key(SDLK_UP, true)}},
        {1.0f / 30, {}},
    };
}

TEST(InputRecorderTest, DeviceEventsReplayOnTheirFramesAndLiveOnesDoNotJoinIn) {
    const fs::path file = fs::path(::testing::TempDir()) / "input-recorder-session.txt";
    std::vector<std::string> recorded;
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        test::TestRuntime rt;
        rt.load(R"({"objects": []})");
        auto& recorder =
            rt->addService(std::make_unique<InputRecorder>(*rt, InputRecorder::Head{}));
        Input& in = *rt->service<Input>();
        for (const Step& s : session()) {
            for (const SDL_Event& e : s.events) push(e);
            in.requestWidgetPress("#canvas/play");  // the game's own: not recorded
            rt.frames(1, s.dt);
            // Taken after the frame has run, as the state that the replay must reproduce at the
            // same index.
            recorded.push_back(seen(in));
        }
        const std::string text = recorder.text();
        std::ofstream(file) << text;
        // A held key's repeats and the game's own presses are not the player's doing.
        EXPECT_EQ(text.find("keydown Left"), text.rfind("keydown Left")) << text;
        EXPECT_EQ(text.find("press"), std::string::npos) << text;
        EXPECT_EQ(recorder.frames(), session().size());
    }

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    test::TestRuntime replay(std::function<void(Registry&)>{}, GEMHOP_BUILT_CONTENT, 1, file);
    replay.load(R"({"objects": []})");
    Input& in = *replay->service<Input>();
    const InputScript script = InputScript::load(file);
    // Stops the test here on a wrong count, since the loop below takes one frame time for each
    // recorded state.
    ASSERT_EQ(script.frameTimes().size(), session().size());
    for (size_t n = 0; n < recorded.size(); ++n) {
        // The devices go on reporting while a recording plays; they are not heard.
        push(key(SDLK_RIGHT, n % 2 == 0));
        push(finger(n % 2 == 0 ? SDL_FINGERDOWN : SDL_FINGERUP, 9, 0.1f, 0.1f));
        // The recording leaves these presses out, so the replay has to request them again for the
        // widget part of seen to match.
        in.requestWidgetPress("#canvas/play");
        // Uses the frame time read back from the file, so the replay runs with the recorded timing
        // and not the original constants.
        replay.frames(1, script.frameTimes().at(n));
        EXPECT_EQ(seen(in), recorded[n]) << "frame " << n;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fs::remove(file);
}

}  // namespace recorder_test
}  // namespace gh
