#pragma once
#include <string>

#include "engine/core/Math.h"

namespace gh {

class Component;
class SceneObject;

// What a trigger or collision event tells the components of the collider's own object.
// The pointers are valid for the duration of the hook.
struct Contact {
    Component* otherCollider = nullptr;
    SceneObject* other = nullptr;
    std::string otherTag;
    Component* ownCollider = nullptr;
};

struct PointerEvent {
    int pointerId = 0;  // finger id, or -1 for the mouse
    Vec2 screen;        // in window pixels
    Vec2 canvas;        // in the canvas' reference units
};

// Debug outlines, drawn only in the level-editing view (--debug-draw).
class DebugDraw {
  public:
    virtual ~DebugDraw() = default;
    virtual void wireBox(Vec3 center, Vec3 size, Color color) = 0;
    virtual void line(Vec3 from, Vec3 to, Color color) = 0;
};

}  // namespace gh
