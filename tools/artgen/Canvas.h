#pragma once

#include <cstdint>
#include <vector>

namespace gemhop::tools {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// An RGBA pixel grid with the few drawing operations the art sources use. Pixels outside
// are clipped, or wrapped horizontally when the canvas tiles sideways (parallax strips).
class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height, bool wrapX = false);

    int width() const { return _width; }
    int height() const { return _height; }
    bool wrapX() const { return _wrapX; }
    const std::vector<Rgba>& pixels() const { return _pixels; }

    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba colour);

    // Copies the opaque pixels of `source` with its top-left at (x, y).
    void draw(const Canvas& source, int x, int y, bool flipX, bool flipY);
    void replace(Rgba from, Rgba to);

  private:
    int _width = 0;
    int _height = 0;
    bool _wrapX = false;
    std::vector<Rgba> _pixels;
};

}  // namespace gemhop::tools
