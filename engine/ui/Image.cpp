#include "engine/ui/Image.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/RenderService.h"
#include "engine/ui/CanvasPainter.h"

namespace gh {

void Image::draw(const CanvasPainter& p, Color tint) {
    const Color c = tinted(color, tint, state().alpha);
    if (c.a <= 0) return;
    float x, y, w, h;
    p.toPixels(state().rect, x, y, w, h);
    if (!sprite) {
        p.render.fillRect(x, y, w, h, c);
        return;
    }
    const TextureCache::Entry& tex = p.render.textures().get(sprite->image);
    if (!tex.texture) return;
    if (preserveAspect && sprite->w > 0 && sprite->h > 0) {
        const float fit = std::min(w / sprite->w, h / sprite->h);
        const float fw = sprite->w * fit, fh = sprite->h * fit;
        x += (w - fw) * 0.5f;
        y += (h - fh) * 0.5f;
        w = fw;
        h = fh;
    }
    const SDL_Rect src{sprite->x, sprite->y, sprite->w, sprite->h};
    p.render.drawTexture(tex.texture, &src, x, y, w, h, c);
}

}  // namespace gh
