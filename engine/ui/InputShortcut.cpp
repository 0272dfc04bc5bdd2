/*
 * Checks the configured key and button names when validated, and on each update turns a matching
 * key or button going down into a press request for its own object.
 */
#include "engine/ui/InputShortcut.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace gh {

void InputShortcut::registerType(Registry& r) {
    r.component<InputShortcut>("InputShortcut")
        .field("keys", &InputShortcut::keys)
        .field("buttons", &InputShortcut::buttons)
        .validate([](const InputShortcut& k) -> std::string {
            for (const std::string& key : k.keys)
                if (Input::keyCode(key) == 0) return "\"" + key + "\" is not a key name";
            for (const std::string& button : k.buttons)
                if (!Input::isButtonName(button))
                    return "\"" + button + "\" is not an input button";
            return "";
        });
}

void InputShortcut::onUpdate() {
    Input* input = runtime().service<Input>();
    if (!input) return;
    // Without a widget system there are no menus to ask about, so the shortcut goes ahead.
    if (auto* ui = scene().findSystem<UISystem>(); ui && !ui->shortcutAllowed(object())) return;
    bool pressed = false;
    for (const std::string& key : keys) pressed = pressed || input->keyDown(key);
    for (const std::string& button : buttons) pressed = pressed || input->buttonDown(button);
    // One request is made however many keys went down in this update; the id path names this
    // object.
    if (pressed) input->requestWidgetPress("#" + object().idPath());
}

}  // namespace gh
