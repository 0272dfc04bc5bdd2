#include "engine/ui/Button.h"

#include <algorithm>

namespace gh {

Color Button::tint() const {
    if (!isInteractable()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::onPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    holders_.push_back(e.pointerId);
    OnPointerDown.fire();
}

void Button::onPointerUp(const PointerEvent& e) {
    auto it = std::find(holders_.begin(), holders_.end(), e.pointerId);
    if (it == holders_.end()) return;
    holders_.erase(it);
    if (isInteractable() && hits(e.canvas)) OnClick.fire();
}

}  // namespace gh
