#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/InputScript.h"

namespace gh {

class Input;
class ScriptPlayer;

// Records a session as an input script that replays it (the program's --record FILE): what
// the devices reported (Input::setRecorder), what a playing script applied, and every frame's
// time, behind a head naming the seed, the first scene, the advertisement mode and the
// screen size. Each event's time is the exact end of the frame it came in, so a replay lands
// it on the same frame. Added after every other service, so that the frame's input is all in
// when its beginFrame stamps it; the text grows as the frames go and is written at the end.
class InputRecorder : public Service {
  public:
    struct Head {
        uint64_t seed = 1;
        std::string scene, ads;
        std::optional<std::pair<int, int>> screen;
        std::string stored;  // `stored` lines (InputScript::formatStored)
    };
    InputRecorder(Runtime& runtime, const Head& head);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void beginFrame() override;

    // The recording so far.
    std::string text() const;
    uint64_t frames() const { return frames_; }
    // Writes the recording to a temporary file renamed over `file`. Throws FileWriteError.
    void write(const std::filesystem::path& file) const;

  private:
    void flushRun(std::string& out) const;

    Runtime* runtime_;
    Input* input_;
    ScriptPlayer* player_;
    std::string text_;
    std::vector<ScriptEvent> pending_;  // this frame's, in the order they were applied
    double time_ = 0;
    uint64_t frames_ = 0;
    float runTime_ = 0;  // frames of this time not yet written
    uint64_t runCount_ = 0;
};

}  // namespace gh
