#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"

namespace gh {

class Input;

// Plays an input script into the Input service. installInput adds it right after the Input
// service when the runtime's options name a script, so that its beginFrame runs right after
// the input poll: each frame it applies every event whose time
// has come (real seconds since the first frame, the current frame's time included), so an
// event at time t lands on the first frame that ends at or after t, and a time 0 event on
// the first frame.
//
//   joystick x   -> Input::setScriptedJoystick(x), read by the on-screen joystick
//   jump         -> Input::requestWidgetPress(jumpButton()), default "jumpButton": the
//                   first active widget whose id is "jumpButton"
//   key Name     -> Input::injectKeyDown(Name)
//   axis A v     -> Input::setAxis(A, v)
//   press #path  -> Input::requestWidgetPress("#path")
//   release-all  -> Input::releaseAll()
//   end          -> Runtime::quit(): this frame is the run's last
//   await Scene  -> nothing more until a scene of that name runs; later times count from the
//                   start of its first frame
//   keydown, keyup, pointer, hover, focus, pad -> Input::replayEvent
//
// A script with frame times (a recording) is played by frame: the program runs its frames
// with its times, and each event lands on the frame whose end its time names.
class ScriptPlayer : public Service {
  public:
    // Reads the script file (throws DataError "file:line: message" on a bad line).
    ScriptPlayer(Runtime& runtime, const std::filesystem::path& file);
    ScriptPlayer(Runtime& runtime, InputScript script);

    void beginFrame() override;
    void sceneLoaded(Scene&) override { sceneChanged_ = true; }

    // The widget that `jump` presses: an id path "#hud/jumpButton" or a bare widget id.
    void setJumpButton(std::string path) { jumpButton_ = std::move(path); }
    const std::string& jumpButton() const { return jumpButton_; }

    // Hears each event as it is applied, with its time (the recorder).
    void setRecorder(std::function<void(const ScriptEvent&)> recorder) {
        recorder_ = std::move(recorder);
    }

    double time() const { return time_; }
    bool finished() const { return next_ >= script_.events().size(); }
    const InputScript& script() const { return script_; }

  private:
    Runtime* runtime_;
    Input* input_;
    InputScript script_;
    std::string jumpButton_ = "jumpButton";
    double time_ = 0;
    size_t next_ = 0;
    uint64_t frame_ = 0;     // frames begun
    double base_ = 0;        // where the times of the events since the last await count from
    double sceneStart_ = 0;  // the time the running scene's first frame began at
    bool sceneChanged_ = false;
    std::function<void(const ScriptEvent&)> recorder_;
};

}  // namespace gh
