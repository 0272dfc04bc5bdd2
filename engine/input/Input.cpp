/*
 * Collects keyboard, mouse, touch, controller and focus input, from SDL or from scripts, into
 * state that game code queries by name. Once a frame, beginFrame drops the previous frame's edges,
 * passes polled SDL events through handle, samples the controllers and then runs the queued
 * scripted actions. Device and scripted input meet in keyEvent, pointerEvent and focusEvent, so
 * both follow the same rules for held state and edges. With a recorder set, device changes are
 * also written as ScriptEvents, which replayEvent can queue again later. Scripted calls only queue
 * work, so their effect shows once applyInjected has run.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gh {

namespace {

// These index padAxes_ and setAxes_ as well as selecting the keys in keyAxis.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// Of several sources for one axis, the one pushed furthest wins (the first on a tie).
float strongest(std::initializer_list<float> values) {
    // Starting from 0 with a strict comparison gives 0 for an empty list and keeps the sign of the
    // winner: {0.4, -0.9, 0.9} gives -0.9.
    float best = 0;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

// An axis from the arrow and WASD keys among these: -1, 0 or 1.
float keyAxis(const std::set<int32_t>& keys, int axis) {
    // Two keys for the same direction count once, and opposite directions cancel: Right and D with
    // A held give 1 - 1 = 0.
    auto in = [&](int32_t a, int32_t b) { return keys.count(a) || keys.count(b) ? 1.0f : 0.0f; };
    return axis == kHorizontal ? in(SDLK_RIGHT, SDLK_d) - in(SDLK_LEFT, SDLK_a)
                               : in(SDLK_UP, SDLK_w) - in(SDLK_DOWN, SDLK_s);
}

}  // namespace

// `live` decides whether device events count: without it no controllers are opened, and handle
// lets only quit requests through.
Input::Input(Runtime& runtime, Devices devices, bool live) : runtime_(&runtime), live_(live) {
    uint32_t want = 0;
    if (devices == Devices::Events) want = SDL_INIT_EVENTS;
    if (devices == Devices::All) want = SDL_INIT_VIDEO | (live ? SDL_INIT_GAMECONTROLLER : 0);
    // sdlFlags_ keeps only what was really started, because the destructor hands the same flags
    // back to SDL and other methods test them before using SDL.
    if (want && SDL_InitSubSystem(want) == 0) {
        sdlFlags_ = want;
    } else if (want) {
        runtime.log().warn(std::string("input: SDL devices unavailable (") + SDL_GetError() +
                           "); only scripted input works");
        // Events can work where video or controllers do not, so they are tried alone; the window
        // and controller paths then stay off because their flags are missing.
        if (devices == Devices::All && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
            sdlFlags_ = SDL_INIT_EVENTS;
    }
    // The hint is read once, here, so it has to be set before this object is built. An unset hint
    // counts as false.
    mouseAsTouch_ = sdlFlags_ && SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_FALSE);
    if (sdlFlags_ & SDL_INIT_GAMECONTROLLER)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

// Controllers must be closed while their subsystem is still running, hence before
// SDL_QuitSubSystem.
Input::~Input() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (sdlFlags_) SDL_QuitSubSystem(sdlFlags_);
}

// Gives SDLK_UNKNOWN for an empty or unrecognised name. The copy is needed because SDL wants a
// terminated string, which a string_view does not promise.
int32_t Input::keyCode(std::string_view name) {
    if (name.empty()) return SDLK_UNKNOWN;
    return SDL_GetKeyFromName(std::string(name).c_str());
}

// Returns a name only if keyCode turns it back into the same code, so that a recorded key can be
// replayed by name; otherwise the result is empty.
std::string Input::keyName(int32_t code) {
    const char* name = SDL_GetKeyName(code);
    if (!name || !*name || keyCode(name) != code) return "";
    return name;
}

// The index selects an entry of buttons_, which updateButtons fills from its `held` array, so the
// order there has to match these constants.
int Input::buttonIndex(std::string_view name) {
    if (name == "Jump") return kJump;
    if (name == "Submit") return kSubmit;
    if (name == "Cancel") return kCancel;
    return -1;
}

// Turns the -1 of buttonIndex into an exception, so a misspelt button name does not pass for one
// that is not pressed.
const Input::ButtonState& Input::buttonState(std::string_view name) const {
    const int i = buttonIndex(name);
    if (i < 0) throw std::invalid_argument("unknown input button \"" + std::string(name) + "\"");
    return buttons_[i];
}

int Input::axisIndex(std::string_view axis) {
    if (axis == "Horizontal") return kHorizontal;
    if (axis == "Vertical") return kVertical;
    throw std::invalid_argument("unknown input axis \"" + std::string(axis) + "\"");
}

// Must run before the frame's queries. The clearing comes first because everything after it adds
// edges for the new frame.
void Input::beginFrame() {
    pointers_.clear();
    keysDown_.clear();
    keysUp_.clear();
    // Only the edges are cleared; `held` carries over, since updateButtons compares against it to
    // find the next edge.
    for (ButtonState& b : buttons_) b.down = b.up = false;
    hover_.reset();
    lostFocus_ = gainedFocus_ = false;
    // Last frame's widget presses are replaced by their releases, so a Down and its Up are seen
    // one frame apart.
    widgetPresses_ = std::move(widgetUpsNext_);
    widgetUpsNext_.clear();
    // Releases the keys injectKeyDown pressed. This has to follow the clearing of keysUp_, or the
    // release would never be visible to keyUp.
    for (int32_t k : std::exchange(tappedKeys_, {})) keyEvent(k, false);

    if (sdlFlags_) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            handle(e);
            // A copy: a listener may add or remove listeners.
            auto listeners = eventListeners_;
            for (auto& [id, fn] : listeners) fn(e);
        }
    }
    // Sampling follows the events, so pads just connected or removed are accounted for, and
    // precedes the injected actions, because a replayed pad state writes padAxes_, which sampling
    // resets.
    sampleControllers();
    applyInjected();
}

// Actions run in the order they were queued; those added meanwhile land in the fresh list and wait
// for the next call.
void Input::applyInjected() {
    // An injected action may queue more (a press queues its release): take the list first.
    for (auto& fn : std::exchange(injected_, {})) fn();
}

void Input::handle(const SDL_Event& e) {
    // A run that is not live ignores the devices, so they cannot disturb scripted input, but it
    // can still be quit.
    if (!live_ && e.type != SDL_QUIT && e.type != SDL_APP_TERMINATING) return;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            runtime_->quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
        case SDL_WINDOWEVENT: {
            // Stays empty for window events that say nothing about focus, such as a resize, so
            // those leave the state alone.
            std::optional<bool> focused;
            if (e.type == SDL_APP_WILLENTERBACKGROUND) focused = false;
            if (e.type == SDL_APP_DIDENTERFOREGROUND) focused = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                focused = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                focused = true;
#ifdef __EMSCRIPTEN__
            // A browser tab put in the background is hidden, not always unfocused.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_HIDDEN)
                focused = false;
#endif
            // focusEvent is true only for a real change, so a repeated notice is not recorded
            // twice.
            if (focused && focusEvent(*focused) && recorder_) {
                ScriptEvent r;
                r.kind = ScriptEvent::Focus;
                r.value = *focused ? 1.0f : 0.0f;
                record(r);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (keyEvent(e.key.keysym.sym, e.type == SDL_KEYDOWN))
                recordKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches come again as mouse events; and with the mouse-as-touch hint the mouse
            // comes again as touches. Either way one of the pair is dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || mouseAsTouch_) break;
            if (e.button.button != SDL_BUTTON_LEFT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a button event that changes nothing, such as a release whose press was never
            // taken.
            if (down == mouseDown_) break;
            mouseDown_ = down;
            // The mouse is pointer -1. Fingers use 0 and up, and widget presses -2 and down, so
            // the ids cannot collide.
            devicePointer(-1, down ? PointerInput::Down : PointerInput::Up,
                          Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || mouseAsTouch_) break;
            // Without the button held, motion is only a hover; with it held, the same event is a
            // drag and goes out as a pointer Move.
            if (!mouseDown_) {
                hover_ = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                if (recorder_) {
                    ScriptEvent r;
                    r.kind = ScriptEvent::Hover;
                    r.x = hover_->x;
                    r.y = hover_->y;
                    record(r);
                }
                break;
            }
            devicePointer(-1, PointerInput::Move,
                          Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a finger going down may claim a slot.
            int id = fingerSlot(e.tfinger.touchId, e.tfinger.fingerId, down);
            if (id < 0) break;  // a finger we never saw go down
            Vec2 size = windowSize(e.tfinger.windowID);
            // SDL gives finger positions as fractions of the window, so they are scaled to match
            // mouse positions: x = 0.5 in a window 800 wide becomes 400.
            Vec2 pos(e.tfinger.x * size.x, e.tfinger.y * size.y);
            PointerInput::Phase phase = down                     ? PointerInput::Down
                                        : e.type == SDL_FINGERUP ? PointerInput::Up
                                                                 : PointerInput::Move;
            devicePointer(id, phase, pos);
            // The slot is freed only after the Up has gone out under its id; from then on another
            // finger may take it.
            if (phase == PointerInput::Up)
                std::erase_if(fingers_, [&](auto& f) { return f.second == id; });
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A ||
                e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                auto it = pads_.find(e.cbutton.which);
                if (it == pads_.end()) break;
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                (e.cbutton.button == SDL_CONTROLLER_BUTTON_A ? it->second.a : it->second.b) = down;
                // The pad's flags are only inputs; the named buttons change when they are
                // recomputed from every source.
                updateButtons();
                recordPad();
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                // Start is the pad's Escape, so a controller can pause the game.
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                // Recorded as a key, so a replay needs only the Escape event and no pad state for
                // it.
                if (keyEvent(SDLK_ESCAPE, down)) recordKey(SDLK_ESCAPE, down);
            }
            break;
        default:
            break;
    }
}

// Returns true only if the held state changed, which callers use to decide whether to record. A
// press and release within one frame leave the code in both keysDown_ and keysUp_ though it is no
// longer held, so a quick tap is not lost.
bool Input::keyEvent(int32_t code, bool down) {
    if (down) {
        if (!keysHeld_.insert(code).second) return false;  // auto-repeat
        keysDown_.insert(code);
    } else {
        if (!keysHeld_.erase(code)) return false;
        keysUp_.insert(code);
    }
    // Recomputed after every key change rather than once per frame; otherwise a tap that starts
    // and ends in one poll would give no button edges.
    updateButtons();
    return true;
}

void Input::recordKey(int32_t code, bool down) const {
    if (!recorder_) return;
    ScriptEvent r;
    r.kind = down ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
    r.name = keyName(code);
    // A key without a name is one the game cannot ask for.
    if (!r.name.empty()) record(r);
}

// Merges the pads into one state: a button counts as held if it is held on at least one of them,
// and the axes are those already in padAxes_.
Input::PadState Input::padState() const {
    PadState s{padAxes_[kHorizontal], padAxes_[kVertical], false, false};
    for (auto& [id, pad] : pads_) {
        s.a = s.a || pad.a;
        s.b = s.b || pad.b;
    }
    return s;
}

// Writes a pad event only when the merged state differs from the last one recorded. A replay holds
// each state until the next event, so the unchanged frames need no entry.
void Input::recordPad() {
    if (!recorder_) return;
    const PadState now = padState();
    if (now == recordedPad_) return;
    recordedPad_ = now;
    ScriptEvent r;
    r.kind = ScriptEvent::Pad;
    r.x = now.h;
    r.y = now.v;
    r.a = now.a;
    r.b = now.b;
    record(r);
}

// Rebuilds each button from its sources and derives the edges from the old `held`. With Space and
// pad A both down, letting go of one gives no `up` for Jump, because the other still holds it.
void Input::updateButtons() {
    auto keyHeld = [this](int32_t k) { return keysHeld_.count(k) > 0; };
    bool a = replayedPad_.a, b = replayedPad_.b;
    for (auto& [id, pad] : pads_) {
        a = a || pad.a;
        b = b || pad.b;
    }
    const bool space = keyHeld(SDLK_SPACE);
    const std::array<bool, kButtons> held{
        space || keyHeld(SDLK_UP) || keyHeld(SDLK_w) || a,
        keyHeld(SDLK_RETURN) || keyHeld(SDLK_KP_ENTER) || space || a,
        keyHeld(SDLK_ESCAPE) || b,
    };
    for (int i = 0; i < kButtons; ++i) {
        ButtonState& s = buttons_[i];
        // Edges are only ever set here, never cleared, so several calls in one frame add up until
        // beginFrame resets them.
        if (held[i] && !s.held) s.down = true;
        if (!held[i] && s.held) s.up = true;
        s.held = held[i];
    }
}

// Maps an SDL finger to a small pointer id, or -1 if it is unknown and may not be created. The
// touch device is part of the key because finger ids need not be unique across devices.
int Input::fingerSlot(int64_t touch, int64_t finger, bool create) {
    const auto key = std::make_pair(touch, finger);
    for (auto& [k, id] : fingers_)
        if (k == key) return id;
    if (!create) return -1;
    int id = 0;
    // Finds the lowest free id: with 0 and 1 in use, lifting finger 0 lets the next one take 0
    // again while the other stays 1.
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; }))
        ++id;
    fingers_.push_back({key, id});
    return id;
}

// Tries the event's own window, then the one with keyboard focus, then the fallback size, so a
// missing or zero-sized window never scales touches to nothing.
Vec2 Input::windowSize(uint32_t windowId) const {
    if (sdlFlags_ & SDL_INIT_VIDEO) {
        SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
        if (!w) w = SDL_GetKeyboardFocus();
        int width = 0, height = 0;
        if (w) SDL_GetWindowSize(w, &width, &height);
        if (width > 0 && height > 0)
            return Vec2(static_cast<float>(width), static_cast<float>(height));
    }
    return fallbackWindowSize_;
}

// The route for real devices: it applies the event and records it. Injected and replayed pointers
// call pointerEvent directly and are not recorded.
void Input::devicePointer(int id, PointerInput::Phase phase, Vec2 pos) {
    pointerEvent(id, phase, pos);
    if (!recorder_) return;
    ScriptEvent r;
    r.kind = ScriptEvent::Pointer;
    r.id = id;
    r.phase = phase == PointerInput::Down   ? ScriptEvent::Down
              : phase == PointerInput::Move ? ScriptEvent::Move
                                            : ScriptEvent::Up;
    r.x = pos.x;
    r.y = pos.y;
    record(r);
}

// pointers_ lists the frame's events, while held_ keeps one entry per pointer that is down, with
// its latest position. A Move for a pointer that is not down is listed but does not make it held.
void Input::pointerEvent(int id, PointerInput::Phase phase, Vec2 pos) {
    pointers_.push_back({id, phase, pos});
    auto it = std::find_if(held_.begin(), held_.end(), [&](auto& h) { return h.id == id; });
    if (phase == PointerInput::Up) {
        if (it != held_.end()) held_.erase(it);
    } else if (it != held_.end()) {
        it->windowPos = pos;
    } else if (phase == PointerInput::Down) {
        held_.push_back({id, pos});
    }
}

bool Input::focusEvent(bool focused) {
    if (focused == focused_) return false;  // focus-lost and enter-background often come together
    // State and edge flag are set before the listeners run, so a listener that queries them sees
    // the new focus.
    focused_ = focused;
    (focused ? gainedFocus_ : lostFocus_) = true;
    // A copy: a listener may add or remove listeners (a paused panel hiding a component).
    auto listeners = focusListeners_;
    for (auto& [id, fn] : listeners) fn(focused);
    return true;
}

// Takes a device index, as the added event supplies, whereas pads_ is keyed by instance id, which
// the removal and button events carry.
void Input::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (pads_.count(instance)) return;  // present at start-up, then announced again
    if (SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex)) {
        pads_[instance] = Pad{gc, false};
        runtime_->log().info(std::string("input: game controller connected: ") +
                             (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?"));
    }
}

void Input::closeController(int32_t instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    // A button held on the removed pad gets no release event, so it has to be released by
    // recomputing without that pad.
    updateButtons();
    recordPad();
}

// Rescales what lies beyond the dead zone so that the output starts from 0 instead of jumping:
// with a dead zone of 0.2, a push of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The clamp is for -32768,
// which would otherwise fall just below -1.
float Input::stick(int16_t raw) const {
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    float mag = std::fabs(v);
    if (mag <= deadZone_) return 0;
    float scaled = deadZone_ < 1 ? (mag - deadZone_) / (1 - deadZone_) : 1;
    return v < 0 ? -scaled : scaled;
}

// Rebuilds padAxes_ from nothing each frame, so a pad that was let go or removed leaves no old
// value behind.
void Input::sampleControllers() {
    padAxes_ = {0, 0};
    for (auto& [id, pad] : pads_) {
        SDL_GameController* gc = pad.controller;
        auto dpad = [gc](SDL_GameControllerButton plus, SDL_GameControllerButton minus) {
            return static_cast<float>(SDL_GameControllerGetButton(gc, plus)) -
                   static_cast<float>(SDL_GameControllerGetButton(gc, minus));
        };
        // SDL's stick y grows downwards; ours grows upwards.
        float h =
            strongest({stick(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX)),
                       dpad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT)});
        float v = strongest({-stick(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY)),
                             dpad(SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN)});
        // Pads compete rather than add up: 0.5 on one and -0.8 on another give -0.8.
        padAxes_[kHorizontal] = strongest({padAxes_[kHorizontal], h});
        padAxes_[kVertical] = strongest({padAxes_[kVertical], v});
    }
    // Recorded before the replayed values are mixed in below, so that the sampled axes alone reach
    // the recording.
    recordPad();
    padAxes_[kHorizontal] = strongest({padAxes_[kHorizontal], replayedPad_.h});
    padAxes_[kVertical] = strongest({padAxes_[kVertical], replayedPad_.v});
}

// The name is checked before idle(), so an unknown axis throws in either case. Keys are listed
// first and win a tie: a key at 1 beats a stick at -1.
float Input::axisRaw(std::string_view axis) const {
    const int i = axisIndex(axis);
    if (idle()) return 0;
    return strongest({keyAxis(keysHeld_, i), padAxes_[i], setAxes_[i].value_or(0.0f)});
}

// Looks only at keys that went down this frame; sticks and setAxis values have no part in it.
float Input::axisPressed(std::string_view axis) const {
    const int i = axisIndex(axis);
    if (idle()) return 0;
    return keyAxis(keysDown_, i);
}

bool Input::buttonDown(std::string_view b) const {
    const bool value = buttonState(b).down;  // an unknown name throws even while captured
    return value && !idle();
}

bool Input::button(std::string_view b) const {
    const bool value = buttonState(b).held;
    return value && !idle();
}

bool Input::buttonUp(std::string_view b) const {
    const bool value = buttonState(b).up;
    return value && !idle();
}

// Unknown names are cached too, as SDLK_UNKNOWN, so asking for one every frame costs a single SDL
// lookup.
int32_t Input::cachedKeyCode(std::string_view name) const {
    if (auto it = keyCodes_.find(name); it != keyCodes_.end()) return it->second;
    const int32_t k = keyCode(name);
    keyCodes_.emplace(std::string(name), k);
    return k;
}

// Most frames no key changes: those answer without looking at the name.
bool Input::keyDown(std::string_view name) const {
    if (keysDown_.empty() || idle()) return false;
    int32_t k = cachedKeyCode(name);
    return k != SDLK_UNKNOWN && keysDown_.count(k);
}

bool Input::key(std::string_view name) const {
    if (keysHeld_.empty() || idle()) return false;
    int32_t k = cachedKeyCode(name);
    return k != SDLK_UNKNOWN && keysHeld_.count(k);
}

bool Input::keyUp(std::string_view name) const {
    if (keysUp_.empty() || idle()) return false;
    int32_t k = cachedKeyCode(name);
    return k != SDLK_UNKNOWN && keysUp_.count(k);
}

// Both kinds of listener draw their ids from nextListener_, so an id belongs to one list only. It
// is needed again to remove the listener.
int Input::addFocusListener(std::function<void(bool)> listener) {
    focusListeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void Input::removeFocusListener(int id) {
    std::erase_if(focusListeners_, [id](auto& l) { return l.first == id; });
}

// Listeners get each polled event after handle, including those handle ignores when input is not
// live.
int Input::addEventListener(std::function<void(const SDL_Event&)> listener) {
    eventListeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void Input::removeEventListener(int id) {
    std::erase_if(eventListeners_, [id](auto& l) { return l.first == id; });
}

// The name is checked at the call, so the error reaches the caller and not a later frame. The key
// goes down when the queue runs, and the following beginFrame releases it.
void Input::injectKeyDown(std::string_view name) {
    const int32_t k = keyCode(name);
    if (k == SDLK_UNKNOWN) throw std::invalid_argument("unknown key \"" + std::string(name) + "\"");
    injected_.push_back([this, k] {
        keyEvent(k, true);
        tappedKeys_.push_back(k);
    });
}

// The value stays until the next setAxis or releaseAll. It competes with keys and pads in axisRaw,
// so setting 0 does not silence them. NaN and infinities become 0.
void Input::setAxis(std::string_view axis, float value) {
    const int i = axisIndex(axis);
    const float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    injected_.push_back([this, i, v] { setAxes_[i] = v; });
}

// Remembers the ids still down, so releaseAll can lift those a script leaves pressed.
void Input::injectPointer(int id, PointerInput::Phase phase, Vec2 windowPos) {
    injected_.push_back([this, id, phase, windowPos] {
        pointerEvent(id, phase, windowPos);
        if (phase == PointerInput::Up)
            injectedPointers_.erase(id);
        else
            injectedPointers_.insert(id);
    });
}

void Input::injectHover(Vec2 windowPos) {
    injected_.push_back([this, windowPos] { hover_ = windowPos; });
}

void Input::injectFocus(bool hasFocus) {
    injected_.push_back([this, hasFocus] { focusEvent(hasFocus); });
}

// An empty value clears the scripted joystick, which differs from setting it to 0.
void Input::setScriptedJoystick(std::optional<float> value) {
    if (value) value = std::isfinite(*value) ? std::clamp(*value, -1.0f, 1.0f) : 0.0f;
    injected_.push_back([this, value] { scriptedJoystick_ = value; });
}

void Input::requestWidgetPress(std::string path) {
    injected_.push_back([this, path = std::move(path)] {
        // A counter of 0 gives -2, 1 gives -3, and so on to -100001 before it wraps. The Down and
        // Up share the id so that they can be paired.
        const int id = -2 - nextPressId_;
        nextPressId_ = (nextPressId_ + 1) % 100000;
        widgetPresses_.push_back({path, PointerInput::Down, id});
        widgetUpsNext_.push_back({path, PointerInput::Up, id});
    });
}

// Queues a recorded event for the next applyInjected. Replayed pointers are not entered in
// injectedPointers_, so a recording has to carry its own Up events.
void Input::replayEvent(const ScriptEvent& e) {
    switch (e.kind) {
        case ScriptEvent::KeyDown:
        case ScriptEvent::KeyUp: {
            const int32_t k = keyCode(e.name);
            if (k == SDLK_UNKNOWN) throw std::invalid_argument("unknown key \"" + e.name + "\"");
            const bool down = e.kind == ScriptEvent::KeyDown;
            injected_.push_back([this, k, down] { keyEvent(k, down); });
            break;
        }
        case ScriptEvent::Pointer: {
            const auto phase = e.phase == ScriptEvent::Down   ? PointerInput::Down
                               : e.phase == ScriptEvent::Move ? PointerInput::Move
                                                              : PointerInput::Up;
            injected_.push_back(
                [this, id = e.id, phase, pos = Vec2(e.x, e.y)] { pointerEvent(id, phase, pos); });
            break;
        }
        case ScriptEvent::Hover:
            injectHover(Vec2(e.x, e.y));
            break;
        case ScriptEvent::Focus:
            injectFocus(e.value != 0);
            break;
        case ScriptEvent::Pad: {
            const PadState pad{std::clamp(e.x, -1.0f, 1.0f), std::clamp(e.y, -1.0f, 1.0f), e.a,
                               e.b};
            injected_.push_back([this, pad] {
                // Kept beyond this frame, because updateButtons and sampleControllers mix it in
                // until the next pad event replaces it.
                replayedPad_ = pad;
                updateButtons();
                // Sampling has already run in this frame, so the axes are also set directly;
                // otherwise they would lag a frame behind the buttons.
                padAxes_[kHorizontal] = pad.h;  // no controller is open while replaying
                padAxes_[kVertical] = pad.v;
            });
            break;
        }
        default:
            throw std::invalid_argument("Input::replayEvent: not a device event");
    }
}

// Queued like the rest, so it also undoes axes and pointers set by actions queued before it.
// Injected keys need no handling here, as beginFrame releases them.
void Input::releaseAll() {
    injected_.push_back([this] {
        setAxes_ = {};
        scriptedJoystick_.reset();
        for (int id : std::exchange(injectedPointers_, {})) {
            // Each pointer is lifted at its last known position, and one that is no longer held
            // gets no second Up.
            auto it = std::find_if(held_.begin(), held_.end(), [&](auto& h) { return h.id == id; });
            if (it != held_.end()) pointerEvent(id, PointerInput::Up, it->windowPos);
        }
    });
}

}  // namespace gh
