/*
 * Projects world-space lines and boxes to screen points and strokes them straight through the SDL
 * renderer, ignoring z.
 */
#include "engine/render/DebugDrawer.h"

#include "engine/render/GeometryBatch.h"

namespace gh {

void DebugDrawer::line(Vec3 from, Vec3 to, Color color) {
    SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    Vec2 a = view_.toScreen(from.xy()), b = view_.toScreen(to.xy());
    SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

void DebugDrawer::wireBox(Vec3 center, Vec3 size, Color color) {
    SDL_Color c = toSdlColor(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    Vec2 h = size.xy() * 0.5f;
    SDL_FPoint pts[5];
    // The first corner comes again as the fifth point to close the outline; size {2, 1} gives h
    // {1, 0.5}.
    const Vec2 corners[5] = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}, {-h.x, h.y}};
    for (int i = 0; i < 5; ++i) {
        Vec2 s = view_.toScreen(center.xy() + corners[i]);
        pts[i] = {s.x, s.y};
    }
    SDL_RenderDrawLinesF(renderer_, pts, 5);
}

}  // namespace gh
