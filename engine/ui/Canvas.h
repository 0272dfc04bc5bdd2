#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace gh {

class Registry;
// The root of a screen-space user interface. Its children are laid out in canvas units of a
// reference resolution scaled to the screen by the smaller of the two ratios, so the whole
// reference area is always visible and the other direction gains room: on a 2:1 phone a
// 1280x720 canvas is 1440 units wide, and widgets anchored to the sides move out to the
// edges. Canvases draw in sorting order (higher on top), widgets in tree order (later on top).
class Canvas : public Component {
  public:
    static void registerType(Registry& registry);

    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    // Kept clear of notches and rounded corners by widgets laid out in the safe area:
    // x on the left and right, y at the top and bottom, in canvas units.
    Vec2 safeAreaMargin;

    // Pixels per canvas unit on a screen of this size.
    static float scaleFor(Vec2 referenceResolution, int width, int height);

    // From the last layout: pixels per unit, the whole canvas and its safe area.
    float scale() const { return scale_; }
    Rect rect() const { return rect_; }
    Rect safeRect() const;
    // Canvas units from drawing pixels (y down) and back.
    Vec2 fromPixels(Vec2 pixels) const { return {pixels.x / scale_, rect_.h - pixels.y / scale_}; }
    Vec2 toPixels(Vec2 units) const { return {units.x * scale_, (rect_.h - units.y) * scale_}; }

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    uint64_t sequence() const { return sequence_; }

  private:
    friend class UISystem;
    float scale_ = 1;
    Rect rect_{0, 0, 1280, 720};
    uint64_t sequence_ = 0;
};

}  // namespace gh
