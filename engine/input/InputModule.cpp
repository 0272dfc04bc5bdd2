#include "engine/input/InputModule.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptPlayer.h"

namespace gh {

void installInput(Runtime& runtime) {
    const auto devices = runtime.options().headless ? Input::Devices::Events : Input::Devices::All;
    runtime.addService(std::make_unique<Input>(runtime, devices));
    // Right after the input service, so that its events land in the frame they are due.
    if (!runtime.options().inputScript.empty())
        runtime.addService(std::make_unique<ScriptPlayer>(runtime, runtime.options().inputScript));
}

}  // namespace gh
