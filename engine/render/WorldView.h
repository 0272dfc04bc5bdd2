#pragma once
#include "engine/core/Math.h"

namespace gh {

// How the world maps onto the screen for one frame: the main camera's centre and the
// pixels per world unit on a screen of a size in pixels (y grows downwards on the screen).
struct WorldView {
    Vec2 center;
    float pixelsPerUnit = 72;
    int width = 1280, height = 720;

    static WorldView of(Vec2 center, float orthographicSize, int width, int height) {
        WorldView v;
        v.center = center;
        v.width = width;
        v.height = height;
        v.pixelsPerUnit = orthographicSize > 0 ? height / (2 * orthographicSize) : 1;
        return v;
    }
    Vec2 toScreen(Vec2 world) const {
        return {width * 0.5f + (world.x - center.x) * pixelsPerUnit,
                height * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
    Vec2 toWorld(Vec2 screen) const {
        return {center.x + (screen.x - width * 0.5f) / pixelsPerUnit,
                center.y - (screen.y - height * 0.5f) / pixelsPerUnit};
    }
    // Half the visible size in world units.
    Vec2 halfExtents() const {
        return {width * 0.5f / pixelsPerUnit, height * 0.5f / pixelsPerUnit};
    }
    bool overlaps(Vec2 min, Vec2 max) const {
        Vec2 h = halfExtents();
        return max.x >= center.x - h.x && min.x <= center.x + h.x && max.y >= center.y - h.y &&
               min.y <= center.y + h.y;
    }
};

}  // namespace gh
