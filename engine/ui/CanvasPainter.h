#pragma once
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace gh {

class Canvas;
class RenderService;

// What a graphic draws with: the render service and the canvas' mapping to pixels.
struct CanvasPainter {
    RenderService& render;
    const Canvas& canvas;
    float scale;         // pixels per canvas unit
    float canvasHeight;  // canvas units

    // A canvas rectangle as drawing pixels: left, top, width, height.
    void toPixels(const Rect& r, float& x, float& y, float& w, float& h) const {
        x = r.x * scale;
        y = (canvasHeight - r.y - r.h) * scale;
        w = r.w * scale;
        h = r.h * scale;
    }
};

// A colour multiplied by a tint and an extra alpha.
inline Color tinted(Color c, Color tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

}  // namespace gh
