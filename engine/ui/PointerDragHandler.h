#pragma once
#include "engine/core/Events.h"

namespace gh {

// A widget that follows a pointer that went down on it while the pointer moves, even when
// it moves off the widget. The widget system calls it for each move of a pointer it holds.
class PointerDragHandler {
  public:
    virtual ~PointerDragHandler() = default;
    virtual void onPointerDrag(const PointerEvent& e) = 0;
};

}  // namespace gh
