#include "engine/input/InputModule.h"

#include <optional>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptPlayer.h"

namespace gh {

void installInput(Runtime& runtime) {
    const auto devices = runtime.options().headless ? Input::Devices::Events : Input::Devices::All;
    std::optional<InputScript> script;
    if (!runtime.options().inputScript.empty())
        script = InputScript::load(runtime.options().inputScript);
    // A recording is the player: the devices do not join in while it plays.
    const bool live = !script || script->frameTimes().empty();
    runtime.addService(std::make_unique<Input>(runtime, devices, live));
    // Right after the input service, so that its events land in the frame they are due.
    if (script) runtime.addService(std::make_unique<ScriptPlayer>(runtime, std::move(*script)));
}

}  // namespace gh
