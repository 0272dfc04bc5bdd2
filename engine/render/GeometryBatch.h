#pragma once
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Math.h"

namespace gh {

// Gathers textured quads that share one texture and draws them in one SDL_RenderGeometry
// call. Colour travels in the vertices: SDL_RenderGeometry ignores texture modulation.
class GeometryBatch {
  public:
    explicit GeometryBatch(SDL_Renderer* renderer);

    // The drawing area in screen pixels. A quad reaching far past it is cut to it first: the
    // software renderer works over the whole extent of every triangle, so a sprite scaled
    // up a thousand times would cost gigabytes.
    void setClip(float width, float height);

    // Corners in screen pixels: top-left, top-right, bottom-right, bottom-left; uv the
    // texture coordinates of the top-left and bottom-right corners.
    void quad(SDL_Texture* texture, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, SDL_Color color);
    // The same with a texture coordinate for each corner (flipped and turned tiles).
    void quad(SDL_Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], SDL_Color color);
    // Draws what is gathered.
    void flush();
    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }

  private:
    SDL_Renderer* renderer_;
    Vec2 clipSize_{1280, 720};
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};

// The vertex colour of a colour with an extra alpha factor.
SDL_Color toSdlColor(Color c, float alpha = 1.0f);

}  // namespace gh
