#include "engine/ui/InputShortcut.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace gh {

void InputShortcut::onUpdate() {
    Input* input = runtime().service<Input>();
    if (!input) return;
    if (auto* ui = scene().findSystem<UISystem>(); ui && !ui->shortcutAllowed(object())) return;
    bool pressed = false;
    for (const std::string& key : keys) pressed = pressed || input->keyDown(key);
    for (const std::string& button : buttons) pressed = pressed || input->buttonDown(button);
    if (pressed) input->requestWidgetPress("#" + object().idPath());
}

}  // namespace gh
