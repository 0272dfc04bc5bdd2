/*
 * Keeps the picture as one row-major vector and sends drawn pixels through set, so clipping and
 * sideways wrapping also apply to pictures copied by draw.
 */
#include "tools/artgen/Canvas.h"

#include <cstddef>

namespace gemhop::tools {

Canvas::Canvas(int width, int height, bool wrapX)
    : _width(width),
      _height(height),
      _wrapX(wrapX),
      _pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

Rgba Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void Canvas::set(int x, int y, Rgba colour) {
    // The second modulo brings negative results into range: at width 16, x = -1 gives -1, then 15.
    // Only x wraps; y is still clipped.
    if (_wrapX && _width > 0) x = ((x % _width) + _width) % _width;
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<std::size_t>(y) * _width + x] = colour;
}

void Canvas::draw(const Canvas& source, int x, int y, bool flipX, bool flipY) {
    for (int sy = 0; sy < source.height(); ++sy) {
        for (int sx = 0; sx < source.width(); ++sx) {
            Rgba c = source.at(flipX ? source.width() - 1 - sx : sx,
                               flipY ? source.height() - 1 - sy : sy);
            // A half-transparent pixel replaces what lies below, alpha included; nothing is
            // blended.
            if (c.a > 0) set(x + sx, y + sy, c);
        }
    }
}

void Canvas::replace(Rgba from, Rgba to) {
    for (Rgba& p : _pixels)
        if (p == from) p = to;
}

}  // namespace gemhop::tools
