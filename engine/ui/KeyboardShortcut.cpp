/*
 * Requests a press of its own object's widget for the first listed key going down, at most once
 * per update.
 */
#include "engine/ui/KeyboardShortcut.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace gh {

void KeyboardShortcut::onUpdate() {
    Input* input = runtime().service<Input>();
    if (!input) return;
    for (const std::string& key : keys) {
        if (!input->keyDown(key)) continue;
        input->requestWidgetPress("#" + object().idPath());
        return;
    }
}

}  // namespace gh
