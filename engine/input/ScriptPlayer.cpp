/*
 * Feeds a parsed script into the Input service as the run's clock reaches each event. Each
 * beginFrame advances time_ by the scene's unscaled delta, then moves next_ through the events
 * until one is not yet due or an await names a scene that is not running. Because the walk stops
 * at the first event that must wait, events have to be in time order. sceneLoaded only raises a
 * flag, and the next beginFrame with a scene turns it into that scene's start time.
 */
#include "engine/input/ScriptPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/input/Input.h"

namespace gh {

ScriptPlayer::ScriptPlayer(Runtime& runtime, const std::filesystem::path& file)
    : ScriptPlayer(runtime, InputScript::load(file)) {}

ScriptPlayer::ScriptPlayer(Runtime& runtime, InputScript script)
    : runtime_(&runtime), input_(runtime.service<Input>()), script_(std::move(script)) {
    if (!input_) throw std::logic_error("ScriptPlayer: the input module is not installed");
}

void ScriptPlayer::beginFrame() {
    Scene* scene = runtime_->scene();
    if (sceneChanged_ && scene) {
        // Taken before this frame's delta is added, so it marks where the scene's first frame
        // begins, not where it ends.
        sceneStart_ = time_;
        sceneChanged_ = false;
    }
    if (scene) time_ += scene->unscaledDeltaTime();
    ++frame_;
    // Frame times summed in floating point drift a little: allow for it. A recording names
    // each frame's end exactly, so its slack stays below half the next frame.
    double slack = 1e-6;
    const FrameTimes& frames = script_.frameTimes();
    // frame_ was just incremented, so as a zero-based index it names the frame after this one.
    if (frame_ < frames.size()) slack = std::min(slack, frames.at(frame_) * 0.5);
    const auto& events = script_.events();
    bool any = false;
    for (; next_ < events.size(); ++next_) {
        const ScriptEvent& e = events[next_];
        if (e.kind == ScriptEvent::Await) {
            // next_ stays on the await, so the same test runs again next frame.
            if (!scene || scene->name() != e.name) break;
            // With a scene start of 12.5, an event at 2 now falls due at 14.5.
            base_ = sceneStart_;
            continue;
        }
        if (base_ + e.time > time_ + slack) break;
        any = true;
        if (recorder_) recorder_(e);
        switch (e.kind) {
            case ScriptEvent::Joystick:
                input_->setScriptedJoystick(e.value);
                break;
            case ScriptEvent::Jump:
                input_->requestWidgetPress(jumpButton_);
                break;
            case ScriptEvent::Key:
                input_->injectKeyDown(e.name);
                break;
            case ScriptEvent::Axis:
                input_->setAxis(e.name, e.value);
                break;
            case ScriptEvent::Press:
                input_->requestWidgetPress(e.name);
                break;
            case ScriptEvent::ReleaseAll:
                input_->releaseAll();
                break;
            case ScriptEvent::End:
                // The loop goes on, so later events due this frame still apply.
                runtime_->quit();
                break;
            case ScriptEvent::Await:
                break;
            case ScriptEvent::KeyDown:
            case ScriptEvent::KeyUp:
            case ScriptEvent::Pointer:
            case ScriptEvent::Hover:
            case ScriptEvent::Focus:
            case ScriptEvent::Pad:
                input_->replayEvent(e);
                break;
        }
    }
    if (any) input_->applyInjected();
}

}  // namespace gh
