/*
 * Turns a held pointer, scripted input or raw axes into one stick offset, which the axis readers
 * and the handle both take from raw(). Pointer events store the offset in dragged_ and move the
 * handle at once, while the late update places it again each frame so that script and axis input
 * show too. Input capture overrides a held pointer, which overrides the script, which overrides
 * the axes.
 */
#include "engine/ui/FixedJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"

namespace gh {

void FixedJoystick::registerType(Registry& r) {
    r.component<FixedJoystick>("FixedJoystick")
        .field("handle", &FixedJoystick::handle)
        .field("handleRange", &FixedJoystick::handleRange)
        .field("deadZone", &FixedJoystick::deadZone)
        .field("snapX", &FixedJoystick::snapX)
        .field("snapY", &FixedJoystick::snapY);
}

namespace {

Vec2 clampToUnit(Vec2 v) {
    const float len = v.length();
    return len > 1 ? v * (1 / len) : v;
}

}  // namespace

Input* FixedJoystick::input() const {
    return runtime().service<Input>();
}

void FixedJoystick::onStart() {
    if (!handle)
        for (SceneObject* child : object().children())
            if (auto* rt = child->getComponent<RectTransform>()) {
                handle = rt;
                break;
            }
}

Vec2 FixedJoystick::raw() const {
    Input* in = input();
    // Under a full-screen advertisement a finger held from before steers nothing.
    if (in && in->captured()) return {};
    if (isHeld()) return dragged_;
    if (!in) return {};
    // The input script holds the stick at a horizontal position, as a finger would.
    if (auto scripted = in->scriptedJoystick()) return {std::clamp(*scripted, -1.0f, 1.0f), 0};
    return {std::clamp(in->axisRaw("Horizontal"), -1.0f, 1.0f),
            std::clamp(in->axisRaw("Vertical"), -1.0f, 1.0f)};
}

float FixedJoystick::snap(float value, bool horizontal, Vec2 v) const {
    if (value == 0) return 0;
    // Angle from straight up, 0..180 degrees.
    const float angle = std::atan2(std::fabs(v.x), v.y) / kDegToRad;
    // Each of the eight directions covers 45 degrees, so an axis reads 0 within 22.5 degrees of
    // the other axis. For v = (0.3, 0.9) the angle is about 18 degrees: horizontal gives 0,
    // vertical gives 1.
    const bool zero =
        horizontal ? (angle < 22.5f || angle > 157.5f) : (angle > 67.5f && angle < 112.5f);
    if (zero) return 0;
    return value > 0 ? 1.0f : -1.0f;
}

float FixedJoystick::Horizontal() const {
    const Vec2 v = raw();
    // The whole offset is measured, not one axis, so both axes leave the dead zone together.
    if (v.length() < deadZone) return 0;
    return snapX ? snap(v.x, true, v) : v.x;
}

float FixedJoystick::Vertical() const {
    const Vec2 v = raw();
    if (v.length() < deadZone) return 0;
    return snapY ? snap(v.y, false, v) : v.y;
}

void FixedJoystick::follow(Vec2 canvasPoint) {
    const Rect r = state().rect;
    const float radius = std::min(r.w, r.h) * 0.5f;
    if (radius <= 0) return;
    // On a 200x160 base the radius is 80, so a point 40 units right of the centre gives (0.5, 0).
    dragged_ = clampToUnit((canvasPoint - r.center()) * (1 / radius));
    placeHandle();
}

void FixedJoystick::placeHandle() {
    RectTransform* h = handle.get();
    if (!h) return;
    const Rect r = state().rect;
    const float radius = std::min(r.w, r.h) * 0.5f;
    h->anchorMin = h->anchorMax = {0.5f, 0.5f};
    // Two full axes give (1, 1), so clamping here keeps the handle on the circle, at about (0.71,
    // 0.71).
    h->anchoredPosition = clampToUnit(raw()) * (radius * handleRange);
}

void FixedJoystick::onLateUpdate() {
    placeHandle();
}

void FixedJoystick::onPointerDown(const PointerEvent& e) {
    if (isHeld()) return;  // a second finger on the stick changes nothing
    pointer_ = e.pointerId;
    follow(e.canvas);
}

void FixedJoystick::onPointerDrag(const PointerEvent& e) {
    if (e.pointerId == pointer_) follow(e.canvas);
}

void FixedJoystick::onPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    // The pointer is cleared before the handle is placed, because raw() returns dragged_ while the
    // stick is held.
    pointer_ = kNone;
    dragged_ = {};
    placeHandle();
}

void FixedJoystick::onDisable() {
    pointer_ = kNone;
    dragged_ = {};
}

}  // namespace gh
