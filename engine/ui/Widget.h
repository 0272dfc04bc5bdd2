#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace gh {

class Canvas;

// What the widget system found for a widget when it last laid its canvas out.
struct WidgetState {
    bool laidOut = false;        // under an active canvas in the last layout
    Rect rect;                   // canvas units
    Rect hitRect;                // rect grown by the object's hit padding
    float alpha = 1;             // product of the alphas of the panel groups on and above it
    bool interactable = true;    // no panel group on or above it forbids interaction
    bool blocksRaycasts = true;  // no panel group on or above it lets hits through
    const Canvas* canvas = nullptr;
};

// Base of the user-interface components that the widget system lays out (graphics,
// buttons, the joystick). Each frame it writes their state before delivering pointers and
// again before drawing.
class Widget : public Component {
  public:
    const WidgetState& state() const { return state_; }
    // A point in canvas units inside the hit rectangle.
    bool hits(Vec2 canvasPoint) const {
        return state_.laidOut && state_.hitRect.contains(canvasPoint);
    }

  private:
    friend class UISystem;
    WidgetState state_;
};

}  // namespace gh
