#pragma once
#include <filesystem>
#include <string>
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
//
// Times are seconds of real (unscaled) run time since the start, so a script goes on while
// the game is paused, and never go backwards. `#` starts a comment; blank lines are skipped.
struct ScriptEvent {
    enum Kind { Joystick, Jump, Key, Axis, Press, ReleaseAll };
    double time = 0;
    Kind kind = Jump;
    std::string name;  // key name, axis name or widget path
    float value = 0;   // joystick or axis value
    int line = 0;      // where it was written
};

class InputScript {
  public:
    // Parses script text; `file` names it in errors. Throws DataError("file:line: message").
    static InputScript parse(const std::string& text, const std::string& file);
    // Reads and parses a file the user named (not a content path).
    static InputScript load(const std::filesystem::path& file);

    const std::vector<ScriptEvent>& events() const { return events_; }
    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::vector<ScriptEvent> events_;
};

}  // namespace gh
