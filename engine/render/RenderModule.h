#pragma once
#include "engine/core/Runtime.h"

namespace gh {

// Registers Camera, SpriteRenderer and TilemapRenderer, the sprite-sheet and texture
// loaders, the per-scene RenderSystem and the RenderService (window, or headless surface).
void installRender(Runtime& runtime);

}  // namespace gh
