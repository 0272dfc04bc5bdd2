#pragma once
#include <SDL2/SDL.h>

#include "engine/core/Events.h"
#include "engine/render/WorldView.h"

namespace gh {

// Draws the debug outlines of the level-editing view through the frame's world view.
class DebugDrawer final : public DebugDraw {
  public:
    DebugDrawer(SDL_Renderer* renderer, const WorldView& view) : renderer_(renderer), view_(view) {}
    void wireBox(Vec3 center, Vec3 size, Color color) override;
    void line(Vec3 from, Vec3 to, Color color) override;

  private:
    SDL_Renderer* renderer_;
    WorldView view_;
};

}  // namespace gh
