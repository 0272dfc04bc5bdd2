/*
 * Turns pointer presses and releases into the button's events and picks its colour from the
 * resulting state. A press records the pointer's id in holders_, and only a release of a recorded
 * id can become a click.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace gh {

void Button::registerType(Registry& r) {
    r.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("OnPointerDown", &Button::OnPointerDown)
        .field("OnClick", &Button::OnClick)
        .field("normalColor", &Button::normalColor)
        .field("highlightedColor", &Button::highlightedColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .op("SetInteractable", &Button::SetInteractable);
}

Color Button::tint() const {
    // The order sets the priority: disabled hides pressed, and pressed hides focus.
    if (!isInteractable()) return disabledColor;
    if (isPressed()) return pressedColor;
    return focused_ ? highlightedColor : normalColor;
}

void Button::onPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    holders_.insert(e.pointerId);
    OnPointerDown.fire();
}

void Button::onPointerUp(const PointerEvent& e) {
    // Ends the hold even if the button was disabled or the pointer slid off meanwhile; only the
    // click depends on those.
    if (!holders_.erase(e.pointerId)) return;
    if (isInteractable() && hits(e.canvas)) OnClick.fire();
}

}  // namespace gh
