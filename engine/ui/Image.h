#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace gh {

class Registry;
// A sprite stretched over the widget's rectangle (or fitted inside it, keeping its shape,
// with preserveAspect), multiplied by the colour. Without a sprite it fills the rectangle
// with the colour (fade screens, panels, invisible touch areas with alpha 0).
class Image : public Graphic {
  public:
    static void registerType(Registry& registry);

    const Sprite* sprite = nullptr;
    bool preserveAspect = false;

    void draw(const CanvasPainter& painter, Color tint) override;
    // Draws a sprite (or with none, fills) over a canvas rectangle in a colour.
    static void drawSprite(const CanvasPainter& painter, const Sprite* picture, const Rect& rect,
                           Color color, bool keepAspect = false);
};

}  // namespace gh
