#include "engine/input/ScriptPlayer.h"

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
    if (Scene* s = runtime_->scene()) time_ += s->unscaledDeltaTime();
    // Frame times summed in floating point drift a little: allow for it.
    constexpr double kSlack = 1e-6;
    const auto& events = script_.events();
    bool any = false;
    for (; next_ < events.size() && events[next_].time <= time_ + kSlack; ++next_) {
        const ScriptEvent& e = events[next_];
        any = true;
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
        }
    }
    if (any) input_->applyInjected();
}

}  // namespace gh
