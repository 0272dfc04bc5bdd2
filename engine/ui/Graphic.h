#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Widget.h"

namespace gh {

struct CanvasPainter;

// A widget that draws into its rectangle. Hits land on the topmost graphic that is a raycast
// target, and no tap passes through it to what lies beneath.
class Graphic : public Widget {
  public:
    Color color;
    bool raycastTarget = true;

    // Draws into the laid-out rectangle; `tint` comes from a button on the same object.
    virtual void draw(const CanvasPainter& painter, Color tint) = 0;
};

}  // namespace gh
