#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/PointerDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widget.h"

namespace gh {

class Registry;
class Input;

// The on-screen stick: a base widget whose handle child follows a finger or the mouse that
// went down on the base, clamped to the base's radius (half its smaller side), for as long
// as it stays down, wherever it goes. It reports the offset as Horizontal() and Vertical()
// in -1..1; inside the dead zone (a fraction of the radius) both read 0, and snapping turns
// an axis into -1, 0 or 1 by the direction's angle (eight ways). Released, it reads 0.
// While no pointer holds it, the input's raw "Horizontal" and "Vertical" axes (arrow keys,
// A/D, a controller's stick) drive it, so the game plays without a touch screen, unless the
// input script holds it at a horizontal position (then that is where the stick is).
class FixedJoystick : public Widget, public PointerDragHandler {
  public:
    static void registerType(Registry& registry);

    Ref<RectTransform> handle;  // anchored at the base's centre; default: first child's
    float handleRange = 1;      // handle travel in base radii
    float deadZone = 0;
    bool snapX = false;
    bool snapY = false;

    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return {Horizontal(), Vertical()}; }
    bool isHeld() const { return pointer_ != kNone; }

    void onStart() override;
    void onLateUpdate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDisable() override;

  private:
    static constexpr int kNone = -1000000;
    Vec2 raw() const;  // the stick's offset before the dead zone, at most length 1
    float snap(float value, bool horizontal, Vec2 input) const;
    void follow(Vec2 canvasPoint);
    void placeHandle();
    Input* input() const;

    int pointer_ = kNone;
    Vec2 dragged_;  // offset of the holding pointer, in radii, at most length 1
};

}  // namespace gh
