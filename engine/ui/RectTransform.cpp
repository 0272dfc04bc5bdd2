/*
 * Registers the placement fields and computes a widget's rectangle from its parent's.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/TypeBuilder.h"

namespace gh {

void RectTransform::registerType(Registry& r) {
    r.component<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("size", &RectTransform::size)
        .field("hitPadding", &RectTransform::hitPadding)
        .field("safeArea", &RectTransform::safeArea);
}

Rect RectTransform::layout(const Rect& parent) const {
    const Vec2 lo{parent.x + anchorMin.x * parent.w, parent.y + anchorMin.y * parent.h};
    const Vec2 hi{parent.x + anchorMax.x * parent.w, parent.y + anchorMax.y * parent.h};
    const Vec2 span = hi - lo;
    // For a parent from x 0 to 1000, anchors 0 and 1, pivot 0.5 and size -40, the span is 1000 and
    // the width 960; the pivot lands at 500 and the left edge at 20, a margin of 20 on each side.
    const Vec2 sz = span + size;
    const Vec2 pivotAt{lo.x + span.x * pivot.x + anchoredPosition.x,
                       lo.y + span.y * pivot.y + anchoredPosition.y};
    return {pivotAt.x - sz.x * pivot.x, pivotAt.y - sz.y * pivot.y, sz.x, sz.y};
}

}  // namespace gh
