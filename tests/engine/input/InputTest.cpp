/*
 * Tests how raw device events become the per-frame state that game code reads from the Input
 * service. Most tests push SDL events into the queue, run a frame so that Input takes them in,
 * then query keys, axes, buttons, pointers, focus or widget presses; nothing pushed or injected
 * shows before that frame. Two kinds of answer are kept apart throughout: changes, which last one
 * frame, and held state, which lasts until a release. The controller test builds its own runtime
 * and feeds a virtual joystick, because the fixture's runtime is not set up with every device.
 */
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderService.h"
#include "tests/support/TestRuntime.h"

namespace gh {
namespace {

// Events go through SDL's real queue (the headless runtime starts SDL's event subsystem).
class InputTest : public testing::Test {
  protected:
    void SetUp() override {
        // SDL has one queue for the whole process, so events from an earlier test could still be
        // in it. The runtime member is built before SetUp runs, so start-up events are thrown away
        // here as well.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        rt.load(R"({"objects": []})");
        input = (*rt).service<Input>();
        ASSERT_NE(input, nullptr);
        // A failed assertion in SetUp makes the test framework skip the test body, so the tests
        // can use the pointer without checking it again.
        ASSERT_TRUE(input->sdlAvailable());
    }
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // Takes a copy because SDL_PushEvent wants a pointer to a mutable event. It returns 1 when the
    // event was queued, 0 when a filter dropped it and a negative number on error, so comparing
    // with 1 catches both other outcomes.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void pushKey(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        push(e);
    }
    // Touch positions are fractions of the window from 0 to 1, not pixels. All fingers share one
    // touch device, so the finger id alone tells them apart.
    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // Positions are window pixels, unlike those of fingers. Motion and button events use different
    // members of the SDL union, hence the two branches; any type other than motion is filled in as
    // a left-button event. Passing SDL_TOUCH_MOUSEID as the source imitates the mouse events SDL
    // makes up from touches.
    static void pushMouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    static void pushWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    static void pushType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        push(e);
    }

    test::TestRuntime rt;
    // Borrowed from the runtime and looked up again for each test, since every test gets a new
    // fixture.
    Input* input = nullptr;
};

TEST_F(InputTest, AKeyWentDownForOneFrameOnlyAndRepeatsDoNotCount) {
    pushKey(SDLK_ESCAPE, true);
    rt.frames(1);
    EXPECT_TRUE(input->keyDown("Escape"));
    EXPECT_TRUE(input->key("Escape"));
    EXPECT_FALSE(input->keyDown("J"));

    pushKey(SDLK_ESCAPE, true, true);  // auto-repeat while held
    rt.frames(1);
    // The repeat flag is what separates this from a new press. Without it, a held Escape would
    // toggle a pause menu over and over.
    EXPECT_FALSE(input->keyDown("Escape"));
    EXPECT_TRUE(input->key("Escape"));

    pushKey(SDLK_ESCAPE, false);
    rt.frames(1);
    EXPECT_TRUE(input->keyUp("Escape"));
    EXPECT_FALSE(input->key("Escape"));

    // Two presses in two consecutive frames are two went-downs (pause, then resume).
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_ESCAPE, false);
    // The key is up both before and after this frame, so comparing its state between frames would
    // miss the press. The change has to be taken from the events themselves.
    rt.frames(1);
    EXPECT_TRUE(input->keyDown("Escape"));
    pushKey(SDLK_ESCAPE, true);
    rt.frames(1);
    EXPECT_TRUE(input->keyDown("Escape"));

    // An injected tap: names are case-insensitive, and it lands at the next input stage.
    input->injectKeyDown("j");
    // Injection only queues the tap; the state changes when the next frame runs.
    EXPECT_FALSE(input->keyDown("J"));
    rt.frames(1);
    EXPECT_TRUE(input->keyDown("J"));
    rt.frames(1);
    EXPECT_FALSE(input->keyDown("J"));
    // No release was injected: a tap lets go by itself on the frame after it went down.
    EXPECT_TRUE(input->keyUp("J"));
    // Asking about an unknown key is answered with false, but injecting one throws.
    EXPECT_FALSE(input->keyDown("NoSuchKey"));
    EXPECT_THROW(input->injectKeyDown("NoSuchKey"), std::invalid_argument);
}

TEST_F(InputTest, AxesFromArrowsAndWasd) {
    struct Case {
        std::vector<SDL_Keycode> keys;
        // Expected horizontal and vertical values. Opposite keys cancel to 0, and a diagonal gives
        // 1 on both axes without being scaled to unit length.
        float h, v;
    } cases[] = {
        {{SDLK_RIGHT}, 1, 0},
        {{SDLK_LEFT}, -1, 0},
        {{SDLK_a}, -1, 0},
        {{SDLK_d}, 1, 0},
        {{SDLK_LEFT, SDLK_RIGHT}, 0, 0},
        {{SDLK_UP}, 0, 1},
        {{SDLK_s}, 0, -1},
        {{SDLK_RIGHT, SDLK_w}, 1, 1},
        {{SDLK_SPACE}, 0, 0},
    };
    for (const Case& c : cases) {
        for (SDL_Keycode k : c.keys) pushKey(k, true);
        rt.frames(1);
        EXPECT_EQ(input->axisRaw("Horizontal"), c.h) << SDL_GetKeyName(c.keys[0]);
        EXPECT_EQ(input->axisRaw("Vertical"), c.v) << SDL_GetKeyName(c.keys[0]);
        // Letting go after each case keeps its keys from adding to the next one.
        for (SDL_Keycode k : c.keys) pushKey(k, false);
        rt.frames(1);
        EXPECT_EQ(input->axisRaw("Horizontal"), 0);
    }
    // An unknown axis name throws, unlike an unknown key name passed to keyDown.
    EXPECT_THROW(input->axisRaw("Sideways"), std::invalid_argument);
}

TEST_F(InputTest, ASetAxisIsHeldAndTheStrongestSourceWins) {
    input->setAxis("Horizontal", 0.3f);
    rt.frames(1);
    EXPECT_FLOAT_EQ(input->axisRaw("Horizontal"), 0.3f);
    pushKey(SDLK_LEFT, true);
    rt.frames(1);
    // The source with the larger magnitude is taken whole: -1 beats 0.3, where adding them would
    // give -0.7.
    EXPECT_FLOAT_EQ(input->axisRaw("Horizontal"), -1.0f);
    pushKey(SDLK_LEFT, false);
    // Several frames pass to show that the set value neither fades nor was overwritten by the key;
    // it returns once the key is up.
    rt.frames(5);
    EXPECT_FLOAT_EQ(input->axisRaw("Horizontal"), 0.3f);
    input->setAxis("Vertical", 7);  // clamped
    // Drops the horizontal value that has been in effect for several frames and also the vertical
    // one set just now, before any frame has used it.
    input->releaseAll();
    rt.frames(1);
    EXPECT_EQ(input->axisRaw("Horizontal"), 0);
    EXPECT_EQ(input->axisRaw("Vertical"), 0);
}

TEST_F(InputTest, JumpButtonFromSpace) {
    pushKey(SDLK_SPACE, true);
    rt.frames(1);
    EXPECT_TRUE(input->buttonDown("Jump"));
    EXPECT_TRUE(input->button("Jump"));
    rt.frames(1);
    // After the first frame the button is still held but no longer newly down, so a jump triggered
    // by buttonDown happens once per press.
    EXPECT_FALSE(input->buttonDown("Jump"));
    EXPECT_TRUE(input->button("Jump"));
    pushKey(SDLK_SPACE, false);
    rt.frames(1);
    EXPECT_TRUE(input->buttonUp("Jump"));
    EXPECT_FALSE(input->button("Jump"));

    // Down and up between two frames still went down.
    pushKey(SDLK_SPACE, true);
    pushKey(SDLK_SPACE, false);
    rt.frames(1);
    // Both changes are reported in the same frame, so a tap shorter than a frame is not lost.
    EXPECT_TRUE(input->buttonDown("Jump"));
    EXPECT_TRUE(input->buttonUp("Jump"));
    EXPECT_THROW(input->buttonDown("Fire"), std::invalid_argument);
}

TEST_F(InputTest, KeysOfTheJumpAndMenuButtons) {
    struct Case {
        SDL_Keycode key;
        bool jump, submit, cancel;
    };
    // One key may serve several buttons: Space is both Jump and Submit, while Up and W are Jump as
    // well as the vertical axis. Down is listed to show that a direction key need not be a button.
    const Case cases[] = {
        {SDLK_SPACE, true, true, false},     {SDLK_UP, true, false, false},
        {SDLK_w, true, false, false},        {SDLK_RETURN, false, true, false},
        {SDLK_KP_ENTER, false, true, false}, {SDLK_ESCAPE, false, false, true},
        {SDLK_DOWN, false, false, false},
    };
    for (const Case& c : cases) {
        // Adds the key's name to any failure inside the loop, since the checks themselves print
        // just true or false.
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        pushKey(c.key, true);
        rt.frames(1);
        EXPECT_EQ(input->buttonDown("Jump"), c.jump);
        EXPECT_EQ(input->buttonDown("Submit"), c.submit);
        EXPECT_EQ(input->buttonDown("Cancel"), c.cancel);
        pushKey(c.key, false);
        rt.frames(1);
        EXPECT_EQ(input->buttonUp("Submit"), c.submit);
    }
    // Space and Up held together: Jump stays held until both let go.
    pushKey(SDLK_SPACE, true);
    pushKey(SDLK_UP, true);
    pushKey(SDLK_SPACE, false);
    rt.frames(1);
    // A button is held while at least one of its keys is. Space went down and up within the frame,
    // yet Up still holds Jump; Submit has no other key down, so it is free.
    EXPECT_TRUE(input->button("Jump"));
    EXPECT_FALSE(input->button("Submit"));
    pushKey(SDLK_UP, false);
    rt.frames(1);
    // The release is reported when the last of the button's keys goes up.
    EXPECT_TRUE(input->buttonUp("Jump"));
}

TEST_F(InputTest, FingersArePointersInWindowPixelsAndEmulatedMouseEventsAreDropped) {
    // Headless, the window is the render surface: the widget system keeps the two in step.
    rt->service<RenderService>()->setHeadlessSize(800, 400);
    input->setFallbackWindowSize({800, 400});
    // With a window of 800 by 400, the fractions 0.5 and 0.25 give pixel (400, 100), and the
    // second finger's 0.1 and 0.9 give (80, 360).
    pushFinger(SDL_FINGERDOWN, 11, 0.5f, 0.25f);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 400, 100);  // SDL's copy of the touch
    pushFinger(SDL_FINGERDOWN, 42, 0.1f, 0.9f);                   // a second thumb
    rt.frames(1);
    // Three events were pushed but two pointers remain, since a touch must not count a second time
    // as a mouse click.
    ASSERT_EQ(input->pointers().size(), 2u);
    // Ids are small numbers handed out in order of touching, so SDL fingers 11 and 42 become 0 and
    // 1.
    EXPECT_EQ(input->pointers()[0].id, 0);
    EXPECT_EQ(input->pointers()[0].phase, PointerInput::Down);
    EXPECT_EQ(input->pointers()[0].windowPos, Vec2(400, 100));
    EXPECT_EQ(input->pointers()[1].id, 1);
    EXPECT_EQ(input->pointers()[1].windowPos, Vec2(80, 360));
    EXPECT_EQ(input->heldPointers().size(), 2u);

    pushFinger(SDL_FINGERMOTION, 11, 0.75f, 0.25f);
    pushMouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 600, 100);
    pushFinger(SDL_FINGERUP, 11, 0.75f, 0.25f);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 600, 100);
    rt.frames(1);
    // Move and up of the same finger stay separate entries in the order they came, so a drag that
    // ends within one frame still shows its last position, 0.75 of 800 = 600.
    ASSERT_EQ(input->pointers().size(), 2u);
    EXPECT_EQ(input->pointers()[0].phase, PointerInput::Move);
    EXPECT_EQ(input->pointers()[0].windowPos, Vec2(600, 100));
    EXPECT_EQ(input->pointers()[1].phase, PointerInput::Up);
    ASSERT_EQ(input->heldPointers().size(), 1u);
    // The second finger keeps id 1 although 0 is free again; ids do not shift while a finger is
    // down.
    EXPECT_EQ(input->heldPointers()[0].id, 1);

    rt.frames(1);
    // pointers lists what happened this frame, so a finger resting without moving is absent here
    // even though heldPointers still has it.
    EXPECT_TRUE(input->pointers().empty());

    // A new finger takes the lowest free id; the real mouse is pointer -1.
    pushFinger(SDL_FINGERDOWN, 77, 0, 0);
    pushMouse(SDL_MOUSEBUTTONDOWN, 0, 5, 6);
    pushMouse(SDL_MOUSEMOTION, 0, 7, 8);
    pushFinger(SDL_FINGERUP, 99, 0, 0);  // never went down: ignored
    rt.frames(1);
    // Finger 77 takes id 0, left free by finger 11, because finger 42 still has 1. The down of the
    // finger and the down and move of the mouse make three entries, and the stray up adds none.
    ASSERT_EQ(input->pointers().size(), 3u);
    EXPECT_EQ(input->pointers()[0].id, 0);
    EXPECT_EQ(input->pointers()[1].id, -1);
    // The press keeps the position it happened at, (5, 6), although the mouse had moved on to (7,
    // 8) by the end of the frame.
    EXPECT_EQ(input->pointers()[1].windowPos, Vec2(5, 6));
    EXPECT_EQ(input->pointers()[2].phase, PointerInput::Move);
    // Held now are finger 42 from the start of the test, the new finger and the mouse.
    EXPECT_EQ(input->heldPointers().size(), 3u);
}

TEST_F(InputTest, InjectedPointersAreHeldUntilUpOrReleaseAll) {
    input->injectPointer(5, PointerInput::Down, {10, 20});
    EXPECT_TRUE(input->pointers().empty());
    rt.frames(1);
    ASSERT_EQ(input->pointers().size(), 1u);
    EXPECT_EQ(input->heldPointers().size(), 1u);
    // Letting go is sent as an ordinary up at the last known position, so code that follows a drag
    // sees it end instead of the pointer just vanishing.
    input->releaseAll();
    rt.frames(1);
    ASSERT_EQ(input->pointers().size(), 1u);
    EXPECT_EQ(input->pointers()[0].phase, PointerInput::Up);
    EXPECT_EQ(input->pointers()[0].windowPos, Vec2(10, 20));
    EXPECT_TRUE(input->heldPointers().empty());
}

TEST_F(InputTest, WindowCloseQuitsAndFocusChangesAreReportedOnce) {
    std::vector<bool> heard;
    int id = input->addFocusListener([&](bool f) { heard.push_back(f); });

    // Losing focus and going to the background arrive together on a phone.
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushType(SDL_APP_WILLENTERBACKGROUND);
    rt.frames(1);
    // Two events reached this frame but the state changed once, so the listener list checked below
    // holds a single false for them.
    EXPECT_TRUE(input->lostFocusThisFrame());
    EXPECT_FALSE(input->hasFocus());
    rt.frames(1);
    EXPECT_FALSE(input->lostFocusThisFrame());

    pushType(SDL_APP_DIDENTERFOREGROUND);
    rt.frames(1);
    EXPECT_TRUE(input->gainedFocusThisFrame());
    EXPECT_TRUE(input->hasFocus());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    // The listener holds a reference to a local vector, and the fixture's runtime outlives this
    // function, so it has to be removed before the test ends.
    input->removeFocusListener(id);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    rt.frames(1);
    // The third focus change is not heard, so the count stays at the two from before the removal.
    EXPECT_EQ(heard.size(), 2u);

    // Losing focus does not ask to quit; it takes the SDL_QUIT event below.
    EXPECT_FALSE(rt->quitRequested());
    pushType(SDL_QUIT);
    rt.frames(1);
    EXPECT_TRUE(rt->quitRequested());
}

TEST_F(InputTest, WidgetPressesArriveAsADownThenAnUpTheNextFrame) {
    input->requestWidgetPress("#canvas/play");
    rt.frames(1);
    ASSERT_EQ(input->widgetPresses().size(), 1u);
    // A copy, because the list holds just the current frame's presses and its contents change on
    // the next frame.
    const WidgetPress down = input->widgetPresses()[0];
    EXPECT_EQ(down.path, "#canvas/play");
    EXPECT_EQ(down.phase, PointerInput::Down);
    // Ids from -2 down cannot clash with the mouse at -1 or with fingers, which start at 0.
    EXPECT_LE(down.pointerId, -2);
    rt.frames(1);
    ASSERT_EQ(input->widgetPresses().size(), 1u);
    EXPECT_EQ(input->widgetPresses()[0].phase, PointerInput::Up);
    // The up carries the same id as its down, which lets a receiver pair the two.
    EXPECT_EQ(input->widgetPresses()[0].pointerId, down.pointerId);
    rt.frames(1);
    EXPECT_TRUE(input->widgetPresses().empty());
}

// A game controller through SDL's virtual joystick driver: a runtime with every device.
TEST(InputControllerTest, SticksWithDeadZoneDpadAndAButton) {
    // SDL drops joystick input while the program has no focused window, which is the case when
    // headless, unless this hint is set. It is set before the runtime starts the joystick code.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Runtime::Options o;
    o.content = GEMHOP_BUILT_CONTENT;
    o.headless = true;
    Runtime rt(o);
    rt.log().setEcho(false);
    SceneLoader::install(rt);
    // Input is added by hand so that it can be given all devices.
    Input& input = rt.addService(std::make_unique<Input>(rt, Input::Devices::All));
    rt.replaceScene(rt.newScene("Test"));
    // Skips instead of failing where SDL could not start its game controller support.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no SDL game controllers";

    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Attaching just announces the device. Input opens it during this frame, and the lookup below
    // depends on that, because SDL finds a joystick by instance id only once it is open.
    rt.frame(0.01f);  // the hot-plug event
    ASSERT_EQ(input.controllerCount(), 1);
    SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(js, nullptr);

    // Raw stick values and the axes they should give. The dead zone is a quarter of the travel:
    // 4000 of 32767 is about 0.12, so it reads 0. Half travel gives (0.5 - 0.25) / 0.75, about
    // 0.333, so the axis grows from 0 at the edge of the zone and still reaches 1 at the end.
    struct Case {
        Sint16 x, y;
        float h, v;
    } cases[] = {
        {32767, 0, 1, 0},
        {4000, -4000, 0, 0},                    // inside the dead zone
        {16384, 0, (0.5f - 0.25f) / 0.75f, 0},  // the rest of the travel is scaled
        {-32768, -32768, -1, 1},                // stick up is positive
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, c.x);
        SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, c.y);
        rt.frame(0.01f);
        // The tolerance is there because the raw range is uneven, from -32768 to 32767, and half
        // travel is not an exact fraction of both ends.
        EXPECT_NEAR(input.axisRaw("Horizontal"), c.h, 1e-3) << c.x;
        EXPECT_NEAR(input.axisRaw("Vertical"), c.v, 1e-3) << c.y;
    }
    // The stick was left at full left and up, so it is centred first; otherwise the D-pad result
    // could come from the stick.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    rt.frame(0.01f);
    EXPECT_EQ(input.axisRaw("Horizontal"), -1);
    EXPECT_TRUE(input.buttonDown("Jump"));
    EXPECT_TRUE(input.buttonDown("Submit"));
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_B, 1);
    rt.frame(0.01f);
    EXPECT_EQ(input.axisRaw("Vertical"), -1);
    EXPECT_TRUE(input.buttonDown("Cancel"));
    // A is still held from the frame before, so Jump is not newly down. It is kept down on purpose
    // until the controller is unplugged at the end.
    EXPECT_FALSE(input.buttonDown("Jump"));
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_B, 0);
    rt.frame(0.01f);
    EXPECT_TRUE(input.buttonUp("Cancel"));
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_START, 1);
    rt.frame(0.01f);
    // The Start button is reported under a key name, so code that watches Escape needs no separate
    // controller check.
    EXPECT_TRUE(input.keyDown("Escape")) << "Start pauses like Escape";
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_START, 0);
    rt.frame(0.01f);
    EXPECT_TRUE(input.keyUp("Escape"));

    // Unplugged while A is held: the button lets go.
    SDL_JoystickDetachVirtual(device);
    rt.frame(0.01f);
    EXPECT_EQ(input.controllerCount(), 0);
    // No button event comes from a device that is gone, so Input has to make the release itself,
    // or Jump would stay held for good.
    EXPECT_TRUE(input.buttonUp("Jump"));
    EXPECT_EQ(input.axisRaw("Horizontal"), 0);
}

}  // namespace
}  // namespace gh
