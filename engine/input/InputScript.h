#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gh {

// A timed input script (the program's --input FILE): one event a line,
//
//   <seconds> joystick <x>          the on-screen joystick held at x (-1..1) until changed
//   <seconds> jump                  a press of the on-screen jump button
//   <seconds> key <Name>            a key goes down (and up the next frame): Escape, J, Space
//   <seconds> axis <Horizontal|Vertical> <value>   a raw axis held at value (-1..1)
//   <seconds> press <#id/path>      a press of the widget at that id path
//   <seconds> release-all           lets go of the joystick, the axes and held pointers
//   <seconds> end                   the run ends with this frame (the program quits)
//
// and, as the devices reported them (what a recording writes, see InputRecorder):
//
//   <seconds> keydown <Name>        a key goes down and stays down
//   <seconds> keyup <Name>          ... and is let go
//   <seconds> pointer <id> <down|move|up> <x> <y>   a finger (0, 1...) or the mouse (-1),
//                                   in window pixels
//   <seconds> hover <x> <y>         the mouse moved with no button down
//   <seconds> focus <on|off>        the window gained or lost focus
//   <seconds> pad <h> <v> <a> <b>   the game controllers together: left stick or d-pad
//                                   (-1..1 each) and whether A and B are held (0 or 1)
//
// Times are seconds of real (unscaled) run time since the start, so a script goes on while
// the game is paused, and never go backwards. `#` starts a comment; blank lines are skipped.
//
// Scripts written for one scene chain into a longer run with
//
//   await <Scene>                   no later event applies until a scene of that name runs
//                                   (the one running now counts); the times after it count
//                                   again from 0, the start of that scene's first frame
//
// so that `await Level1`, then Level1's own script, plays it as a run started in Level1
// would. A recording never holds one: its events carry the times they came at.
//
// Lines without a time set up the run; each may appear once, except `frame`:
//
//   frame <seconds> [count]         the next frame lasts that long (count frames in a row);
//                                   a script with frame lines runs exactly those frames
//   seed <n>                        the random generator's seed
//   scene <Name>                    the scene the run starts in
//   ads <mode>                      how the stand-in advertisement service behaves
//   screen <width> <height>         the window's size in pixels
//   stored <progress|settings> [<int|float|string> <key> <value>]
//                                   a value the progress store or the program's settings
//                                   held at the start (key and text with %XX for spaces,
//                                   '#', '%' and control bytes); a bare line says the store
//                                   is part of the script, even when it started empty
struct ScriptEvent {
    enum Kind {
        Joystick,
        Jump,
        Key,
        Axis,
        Press,
        ReleaseAll,
        KeyDown,
        KeyUp,
        Pointer,
        Hover,
        Focus,
        Pad,
        End,
        Await,
    };
    enum Phase { Down, Move, Up };  // of a Pointer event
    double time = 0;
    Kind kind = Jump;
    std::string name;  // key name, axis name, widget path or awaited scene
    float value = 0;   // joystick or axis value; Focus: 1 on, 0 off
    int id = 0;        // Pointer: the pointer's id
    Phase phase = Down;
    float x = 0, y = 0;         // Pointer, Hover: window pixels; Pad: the stick (h, v)
    bool a = false, b = false;  // Pad: buttons held
    int line = 0;               // where it was written
};

// The frame times of a script, as runs of equal times.
class FrameTimes {
  public:
    void add(float seconds, uint64_t count);
    uint64_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The time of frame n (0 is the first); n must be below size().
    float at(uint64_t n) const;
    const std::vector<std::pair<float, uint64_t>>& runs() const { return runs_; }

  private:
    std::vector<std::pair<float, uint64_t>> runs_;
    std::vector<uint64_t> ends_;  // frames up to the end of each run
    uint64_t size_ = 0;
};

// A value of the progress store or the program's settings, as a script's `stored` line.
struct StoredValue {
    std::string key;
    std::variant<std::int32_t, float, std::string> value;
    bool operator==(const StoredValue&) const = default;
};

class InputScript {
  public:
    // Parses script text; `file` names it in errors. Throws DataError("file:line: message").
    static InputScript parse(const std::string& text, const std::string& file);
    // Reads and parses a file the user named (not a content path).
    static InputScript load(const std::filesystem::path& file);

    const std::vector<ScriptEvent>& events() const { return events_; }
    const std::string& file() const { return file_; }

    // What the set-up lines say (none when absent).
    const FrameTimes& frameTimes() const { return frameTimes_; }
    std::optional<uint64_t> seed() const { return seed_; }
    const std::optional<std::string>& scene() const { return scene_; }
    const std::optional<std::string>& ads() const { return ads_; }
    std::optional<std::pair<int, int>> screen() const { return screen_; }
    // What the stores held at the start, when the script says (none: not part of it).
    const std::optional<std::vector<StoredValue>>& storedProgress() const { return progress_; }
    const std::optional<std::vector<StoredValue>>& storedSettings() const { return settings_; }
    // The `stored` lines of a store's values (`store` is "progress" or "settings").
    static std::string formatStored(const std::string& store,
                                    const std::vector<StoredValue>& values);

    // One event as a line (without its time or a line break), as parse reads it back.
    static std::string format(const ScriptEvent& e);

  private:
    std::string file_;
    std::vector<ScriptEvent> events_;
    FrameTimes frameTimes_;
    std::optional<uint64_t> seed_;
    std::optional<std::string> scene_, ads_;
    std::optional<std::pair<int, int>> screen_;
    std::optional<std::vector<StoredValue>> progress_, settings_;
};

}  // namespace gh
