#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace gh {

class Registry;
// Where a widget sits inside its parent's rectangle, in canvas units. The anchors are
// fractions of the parent (0,0 bottom-left, 1,1 top-right): equal anchors pin the widget to
// one point of the parent at `size`; spread anchors stretch it, `size` then adding to the
// stretched span. `anchoredPosition` moves the pivot from the anchors' reference point.
// A child object without one fills its parent. The object's own transform plays no part.
class RectTransform : public Component {
  public:
    static void registerType(Registry& registry);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 size{100, 100};
    // Touch targets may be larger than what is drawn: hits count this far outside.
    float hitPadding = 0;
    // Lay out inside the canvas' safe area (clear of notches) instead of the full parent.
    bool safeArea = false;

    // The rectangle inside a parent rectangle.
    Rect layout(const Rect& parent) const;
};

}  // namespace gh
