#include "engine/render/GeometryBatch.h"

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

void GeometryBatch::quad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4],
                         SDL_Color color) {
    if (texture != texture_) {
        flush();
        texture_ = texture;
    }
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({{corners[i].x, corners[i].y}, color, {uvs[i].x, uvs[i].y}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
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
