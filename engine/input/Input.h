#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"

union SDL_Event;
struct _SDL_GameController;

namespace gh {

// One pointer event of this frame: a finger or the mouse's left button went down, moved
// while down, or went up.
struct PointerInput {
    enum Phase { Down, Move, Up };
    int id = -1;  // a finger (0, 1, ... in the order they touched; reused once lifted),
                  // -1 for the mouse; scripted presses use -2 and below
    Phase phase = Down;
    Vec2 windowPos;  // window pixels, origin at the top left, y downwards
};

// A pointer that is down now (after this frame's events).
struct HeldPointer {
    int id = -1;
    Vec2 windowPos;
};

// A press of a widget named by id path instead of by position: the input script's `press`
// and `jump` lines. Each request arrives as a Down in one frame and its Up in the next.
// `path` is either "#canvas/panel/button" (an exact id path) or a bare id such as
// "jumpButton" (the first active widget whose own id is that).
struct WidgetPress {
    std::string path;
    PointerInput::Phase phase = PointerInput::Down;  // Down or Up, never Move
    int pointerId = -2;                              // the same for the Down and its Up
};

// The input devices: keyboard, game controllers (hot-plugged), mouse and touch, and the
// window's focus and close events, read once per frame at frame stage 1 (beginFrame polls
// SDL; it is the only poller of SDL events — others may watch them with addEventListener).
// Everything the getters report is this frame's, fixed for the rest of the frame.
//
// Tests and the input script feed it through the inject/set calls. Those are queued and
// take effect at the next input stage, as if the events had arrived from SDL then; the
// script player runs in that stage right after polling and calls applyInjected() so its
// events count in the same frame.
class Input : public Service {
  public:
    enum class Devices {
        None,    // no SDL at all: injected input only
        Events,  // SDL's event queue only (headless: no devices, so runs are reproducible)
        All,     // video (keyboard, mouse, touch, window) and game controllers
    };
    // Not live: the devices' events other than closing the window are dropped and no game
    // controller is opened, so that only a replayed recording plays (see replayEvent).
    Input(Runtime& runtime, Devices devices, bool live = true);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void beginFrame() override;

    // Raw axis "Horizontal" (left -1, right 1) or "Vertical" (down -1, up 1): the arrow keys
    // and WASD give -1, 0 or 1; controller sticks (with the dead zone) and d-pads give
    // analog values; a value set with setAxis counts too. The strongest source wins.
    // Throws std::invalid_argument for another name.
    float axisRaw(std::string_view axis) const;
    // The axis' keys that went down this frame (-1, 0 or 1), even when a quick tap let go
    // again before the frame read them as held. Throws std::invalid_argument for another name.
    float axisPressed(std::string_view axis) const;
    // Buttons: "Jump" (space, Up, W or a controller's A), and for menus "Submit" (Enter, keypad
    // Enter, space or A) and "Cancel" (Escape, or a controller's B or Start). Went down / is
    // held / went up this frame. Throws std::invalid_argument for another name.
    bool buttonDown(std::string_view button) const;
    bool button(std::string_view button) const;
    bool buttonUp(std::string_view button) const;
    // Keys by SDL's key names, case-insensitively: "Escape", "J", "F11", "Space", "Left".
    // Auto-repeat does not count as going down again. Unknown names read false.
    bool keyDown(std::string_view name) const;
    bool key(std::string_view name) const;
    bool keyUp(std::string_view name) const;
    // SDL's key code for a name, or 0 when there is no such key.
    static int32_t keyCode(std::string_view name);
    // Whether a name is one of the buttons ("Jump", "Submit", "Cancel").
    static bool isButtonName(std::string_view name) { return buttonIndex(name) >= 0; }

    // Pointers: this frame's downs, moves and ups in arrival order, and those down now.
    // Emulated mouse events that SDL makes from touches are dropped, so a tap counts once.
    const std::vector<PointerInput>& pointers() const { return pointers_; }
    const std::vector<HeldPointer>& heldPointers() const { return held_; }
    // Where the mouse went this frame with no button down (window pixels), or none when it
    // did not move: hovering, which shows the focus on menus.
    std::optional<Vec2> hover() const { return hover_; }

    // Focus: the window lost or gained focus, or the app went to the background or came
    // back, this frame. Listeners hear each change once (at the input stage), with the new
    // state; remove a listener before whatever it captured goes away.
    bool hasFocus() const { return focused_; }
    bool lostFocusThisFrame() const { return lostFocus_; }
    bool gainedFocusThisFrame() const { return gainedFocus_; }
    int addFocusListener(std::function<void(bool hasFocus)> listener);
    void removeFocusListener(int id);
    // Every SDL event polled, as it is handled (for a module that needs more than the above).
    int addEventListener(std::function<void(const SDL_Event&)> listener);
    void removeEventListener(int id);

    // The on-screen joystick's value as the input script holds it (-1..1), or none: the
    // joystick widget reports this instead of its own while it is set.
    std::optional<float> scriptedJoystick() const {
        return idle() ? std::nullopt : scriptedJoystick_;
    }
    // This frame's widget presses by id path; the widget system delivers each Down as a
    // pointer-down on that widget and each Up as its pointer-up.
    const std::vector<WidgetPress>& widgetPresses() const { return widgetPresses_; }

    // Capture: while something covers the whole game (an advertisement), keys, buttons, axes
    // and the scripted joystick read as idle to everyone, except to reads made inside a
    // CapturedReads scope by whatever captured them. Pointers go on to the widgets, where the
    // covering canvas takes them.
    void setCaptured(bool captured) { captured_ = captured; }
    bool captured() const { return captured_; }
    class CapturedReads {
      public:
        explicit CapturedReads(const Input& input) : input_(input) { ++input_.capturedReads_; }
        ~CapturedReads() { --input_.capturedReads_; }
        CapturedReads(const CapturedReads&) = delete;
        CapturedReads& operator=(const CapturedReads&) = delete;

      private:
        const Input& input_;
    };

    // Injection (tests and the input script), applied at the next input stage.
    // A tap of a key: down this frame, up the next. Throws std::invalid_argument for an
    // unknown key name.
    void injectKeyDown(std::string_view name);
    // Holds an axis at a value (-1..1) until changed; see axisRaw.
    void setAxis(std::string_view axis, float value);
    void injectPointer(int id, PointerInput::Phase phase, Vec2 windowPos);
    // The mouse moves to a window position with no button down (see hover).
    void injectHover(Vec2 windowPos);
    void injectFocus(bool hasFocus);
    void setScriptedJoystick(std::optional<float> value);
    // Presses a widget by path (see WidgetPress): Down next frame, Up the frame after.
    void requestWidgetPress(std::string path);
    // Lets go of everything injected: axes, the scripted joystick, injected pointers.
    void releaseAll();
    // Applies the queued injections to this frame now (the script player, during stage 1).
    void applyInjected();

    // Recording and replay. The recorder hears what the devices reported, as it is handled:
    // keys going down and up, pointers, hovering, focus, and the game controllers' stick and
    // A/B buttons taken together whenever they change. Injected input is not reported (the
    // script player reports its own events). An empty function stops the reports.
    void setRecorder(std::function<void(const ScriptEvent&)> recorder) {
        recorder_ = std::move(recorder);
    }
    // Plays one event of the kinds the recorder reports (KeyDown, KeyUp, Pointer, Hover,
    // Focus, Pad) at the next input stage, as if the devices had reported it then. Throws
    // std::invalid_argument for an unknown key name or another kind.
    void replayEvent(const ScriptEvent& event);
    // A key's name as keyCode reads it back, or "" when it has none.
    static std::string keyName(int32_t code);

    // The window size used for touch coordinates when SDL cannot tell it (no window, as
    // when headless); the render module sets it to its surface size.
    void setFallbackWindowSize(Vec2 size) { fallbackWindowSize_ = size; }
    // Sticks read 0 inside this fraction of their travel; the rest is scaled to 0..1.
    void setDeadZone(float d) { deadZone_ = clamp01(d); }
    bool sdlAvailable() const { return sdlFlags_ != 0; }
    int controllerCount() const { return static_cast<int>(pads_.size()); }

  private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        bool a = false, b = false;
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    enum { kJump, kSubmit, kCancel, kButtons };
    static int axisIndex(std::string_view axis);
    static int buttonIndex(std::string_view name);
    const ButtonState& buttonState(std::string_view name) const;
    void handle(const SDL_Event& e);
    bool keyEvent(int32_t code, bool down);  // whether it changed anything
    void pointerEvent(int id, PointerInput::Phase phase, Vec2 pos);
    void devicePointer(int id, PointerInput::Phase phase, Vec2 pos);  // and records it
    bool focusEvent(bool focused);
    void record(const ScriptEvent& e) const {
        if (recorder_) recorder_(e);
    }
    void recordKey(int32_t code, bool down) const;
    void recordPad();
    void updateButtons();
    void openController(int deviceIndex);
    void closeController(int32_t instanceId);
    void sampleControllers();
    float stick(int16_t raw) const;
    Vec2 windowSize(uint32_t windowId) const;
    int fingerSlot(int64_t touch, int64_t finger, bool create);

    Runtime* runtime_;
    uint32_t sdlFlags_ = 0;  // subsystems this service started
    bool mouseAsTouch_ = false;

    // Key names resolved once each: SDL's lookup compares the name with every key's.
    int32_t cachedKeyCode(std::string_view name) const;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    mutable std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>> keyCodes_;

    std::set<int32_t> keysHeld_, keysDown_, keysUp_;
    std::vector<int32_t> tappedKeys_;  // injected taps, let go at the next input stage
    std::array<ButtonState, kButtons> buttons_{};

    std::map<int32_t, Pad> pads_;  // by joystick instance id
    std::array<float, 2> padAxes_{};
    std::array<std::optional<float>, 2> setAxes_;
    float deadZone_ = 0.25f;

    std::vector<PointerInput> pointers_;
    std::vector<HeldPointer> held_;
    std::set<int> injectedPointers_;
    bool mouseDown_ = false;
    std::optional<Vec2> hover_;
    std::vector<std::pair<std::pair<int64_t, int64_t>, int>> fingers_;  // (touch, finger) -> id
    Vec2 fallbackWindowSize_{1280, 720};

    bool focused_ = true, lostFocus_ = false, gainedFocus_ = false;
    std::vector<std::pair<int, std::function<void(bool)>>> focusListeners_;
    std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> eventListeners_;
    int nextListener_ = 1;

    std::optional<float> scriptedJoystick_;
    bool captured_ = false;
    mutable int capturedReads_ = 0;
    bool idle() const { return captured_ && capturedReads_ == 0; }
    std::vector<WidgetPress> widgetPresses_, widgetUpsNext_;
    int nextPressId_ = 0;

    std::vector<std::function<void()>> injected_;

    bool live_ = true;
    std::function<void(const ScriptEvent&)> recorder_;
    // The controllers as a recording replays them, and as the recorder last reported them.
    struct PadState {
        float h = 0, v = 0;
        bool a = false, b = false;
        bool operator==(const PadState&) const = default;
    };
    PadState replayedPad_, recordedPad_;
    PadState padState() const;
};

}  // namespace gh
