#include "engine/render/GeometryBatch.h"

#include <algorithm>
#include <cmath>

namespace gh {

SDL_Color toSdlColor(Color c, float alpha) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

void GeometryBatch::quad(SDL_Texture* texture, const Vec2 corners[4], Vec2 uv0, Vec2 uv1,
                         SDL_Color color) {
    const Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    quad(texture, corners, uvs, color);
}

namespace {

struct ClipVertex {
    Vec2 p, uv;
};

// Keeps the part of a convex polygon on the inner side of one edge of the clip box (the
// side where `side` is not negative). Texture coordinates follow linearly, which is exact
// for the parallelograms drawn here.
template <class Side>
int clipEdge(const ClipVertex* in, int n, ClipVertex* out, Side side) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        const float sa = side(a.p), sb = side(b.p);
        if (sa >= 0) out[m++] = a;
        if ((sa >= 0) != (sb >= 0)) {
            const float t = sa / (sa - sb);
            out[m++] = {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
        }
    }
    return m;
}

}  // namespace

GeometryBatch::GeometryBatch(SDL_Renderer* renderer) : renderer_(renderer) {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0)
        setClip(static_cast<float>(w), static_cast<float>(h));
}

void GeometryBatch::setClip(float width, float height) {
    clipSize_ = {width, height};
}

void GeometryBatch::quad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4],
                         SDL_Color color) {
    Vec2 lo = corners[0], hi = corners[0];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return;
        lo = {std::min(lo.x, corners[i].x), std::min(lo.y, corners[i].y)};
        hi = {std::max(hi.x, corners[i].x), std::max(hi.y, corners[i].y)};
    }
    const Vec2 size = clipSize_;
    if (hi.x < 0 || hi.y < 0 || lo.x > size.x || lo.y > size.y) return;  // out of sight
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
    const int base = static_cast<int>(vertices_.size());
    // Quads within a screen's width of the view go as they are (edge tiles, sprites partly
    // off screen); only larger ones are cut, a pixel outside the view so no edge shows.
    if (lo.x >= -size.x && lo.y >= -size.y && hi.x <= 2 * size.x && hi.y <= 2 * size.y) {
        for (int i = 0; i < 4; ++i)
            vertices_.push_back({{corners[i].x, corners[i].y}, color, {uvs[i].x, uvs[i].y}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
        return;
    }
    ClipVertex a[12], b[12];
    for (int i = 0; i < 4; ++i) a[i] = {corners[i], uvs[i]};
    constexpr float kMargin = 1;
    int n = 4;
    n = clipEdge(a, n, b, [&](Vec2 p) { return p.x + kMargin; });
    n = clipEdge(b, n, a, [&](Vec2 p) { return size.x + kMargin - p.x; });
    n = clipEdge(a, n, b, [&](Vec2 p) { return p.y + kMargin; });
    n = clipEdge(b, n, a, [&](Vec2 p) { return size.y + kMargin - p.y; });
    if (n < 3) return;
    for (int i = 0; i < n; ++i)
        vertices_.push_back({{a[i].p.x, a[i].p.y}, color, {a[i].uv.x, a[i].uv.y}});
    for (int i = 1; i + 1 < n; ++i)
        for (int k : {0, i, i + 1}) indices_.push_back(base + k);
}

void GeometryBatch::flush() {
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        ++drawCalls_;
    }
    vertices_.clear();
    indices_.clear();
    texture_ = nullptr;
}

}  // namespace gh
