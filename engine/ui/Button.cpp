#include "engine/ui/Button.h"

namespace gh {

Color Button::tint() const {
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
    if (!holders_.erase(e.pointerId)) return;
    if (isInteractable() && hits(e.canvas)) OnClick.fire();
}

}  // namespace gh
