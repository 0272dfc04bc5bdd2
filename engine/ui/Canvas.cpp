/*
 * Ties a canvas to the scene's widget system for as long as it is enabled, and works out its pixel
 * scale and safe area. The sequence number is taken once at creation, so disabling and enabling
 * again does not change it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UISystem.h"

namespace gh {

void Canvas::registerType(Registry& r) {
    r.component<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("safeAreaMargin", &Canvas::safeAreaMargin);
}

float Canvas::scaleFor(Vec2 reference, int width, int height) {
    if (reference.x <= 0 || reference.y <= 0 || width <= 0 || height <= 0) return 1;
    return std::min(width / reference.x, height / reference.y);
}

Rect Canvas::safeRect() const {
    Vec2 m{std::max(0.0f, safeAreaMargin.x), std::max(0.0f, safeAreaMargin.y)};
    // A margin over half the canvas makes the size negative; the intersection turns that into
    // zero.
    return Rect{rect_.x + m.x, rect_.y + m.y, rect_.w - 2 * m.x, rect_.h - 2 * m.y}.intersect(
        rect_);
}

void Canvas::onCreate() {
    if (auto* ui = scene().findSystem<UISystem>()) sequence_ = ui->nextSequence();
}

void Canvas::onEnable() {
    if (auto* ui = scene().findSystem<UISystem>()) ui->add(this);
}

void Canvas::onDisable() {
    if (auto* ui = scene().findSystem<UISystem>()) ui->remove(this);
}

}  // namespace gh
