/*
 * Turns what the input service and a playing script report into script text, frame by frame. The
 * constructor writes the set-up lines and gives both sources one callback that queues events;
 * beginFrame then adds the frame's time and writes the queue out. Frames of equal length are held
 * back as one open run, so the recording so far is text_ plus that run.
 */
#include "engine/input/InputRecorder.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/FileWrite.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptPlayer.h"

namespace gh {

namespace {

template <class T>
void appendExact(std::string& out, T v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? p : buf);
}

}  // namespace

InputRecorder::InputRecorder(Runtime& runtime, const Head& head)
    : runtime_(&runtime),
      input_(runtime.service<Input>()),
      player_(runtime.service<ScriptPlayer>()) {
    if (!input_) throw std::logic_error("InputRecorder: the input module is not installed");
    text_ = "# A recorded session: replay it with --input FILE.\n";
    text_ += "seed " + std::to_string(head.seed) + "\n";
    if (!head.scene.empty()) text_ += "scene " + head.scene + "\n";
    if (!head.ads.empty()) text_ += "ads " + head.ads + "\n";
    if (head.screen)
        text_ += "screen " + std::to_string(head.screen->first) + " " +
                 std::to_string(head.screen->second) + "\n";
    text_ += head.stored;
    auto hear = [this](const ScriptEvent& e) { pending_.push_back(e); };
    input_->setRecorder(hear);
    if (player_) player_->setRecorder(hear);
}

InputRecorder::~InputRecorder() {
    // The callbacks hold this object's address, so they are emptied before it goes.
    input_->setRecorder({});
    if (player_) player_->setRecorder({});
}

void InputRecorder::flushRun(std::string& out) const {
    if (runCount_ == 0) return;
    out += "frame ";
    appendExact(out, runTime_);
    if (runCount_ > 1) {
        out += ' ';
        out += std::to_string(runCount_);
    }
    out += '\n';
}

void InputRecorder::beginFrame() {
    Scene* scene = runtime_->scene();
    // Without a scene the frame is not counted, and queued events wait for a frame that has one.
    if (!scene) return;
    // Summed as the script player sums them, so the times read back equal.
    const float dt = scene->unscaledDeltaTime();
    time_ += dt;
    ++frames_;
    if (runCount_ && dt != runTime_) {
        flushRun(text_);
        runCount_ = 0;
    }
    runTime_ = dt;
    ++runCount_;
    if (pending_.empty()) return;
    // The run is closed with this frame in it before the events follow: three frames of 0.5 with a
    // jump in the third give "frame 0.5 3", then "1.5 jump".
    flushRun(text_);
    runCount_ = 0;
    for (const ScriptEvent& e : pending_) {
        appendExact(text_, time_);
        text_ += ' ';
        text_ += InputScript::format(e);
        text_ += '\n';
    }
    pending_.clear();
}

std::string InputRecorder::text() const {
    // Closes the open run in a copy, so recording can go on afterwards.
    std::string out = text_;
    flushRun(out);
    return out;
}

void InputRecorder::write(const std::filesystem::path& file) const {
    writeFileAtomically(file, text());
}

}  // namespace gh
