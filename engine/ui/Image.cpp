/*
 * Draws a sprite or a plain fill over a canvas rectangle; draw() works out the tinted colour and
 * leaves the rest to the static drawSprite(), which needs no Image instance.
 */
#include "engine/ui/Image.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderService.h"
#include "engine/ui/CanvasPainter.h"

namespace gh {

void Image::registerType(Registry& r) {
    r.component<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect);
}

void Image::draw(const CanvasPainter& p, Color tint) {
    drawSprite(p, sprite, state().rect, tinted(color, tint, state().alpha), preserveAspect);
}

void Image::drawSprite(const CanvasPainter& p, const Sprite* picture, const Rect& rect, Color c,
                       bool keepAspect) {
    if (c.a <= 0) return;
    float x, y, w, h;
    p.toPixels(rect, x, y, w, h);
    if (!picture) {
        p.render.fillRect(x, y, w, h, c);
        return;
    }
    const TextureCache::Entry& tex = p.render.textures().get(picture->image);
    if (!tex.texture) return;
    // A sprite with no width or height skips the fitting, which would divide by zero.
    if (keepAspect && picture->w > 0 && picture->h > 0) {
        // The smaller ratio keeps the whole sprite inside: 100x50 in a 200x200 pixel area gives
        // fit 2, so it is drawn 200x100 and moved down 50 to stay centred.
        const float fit = std::min(w / picture->w, h / picture->h);
        const float fw = picture->w * fit, fh = picture->h * fit;
        x += (w - fw) * 0.5f;
        y += (h - fh) * 0.5f;
        w = fw;
        h = fh;
    }
    const SDL_Rect src{picture->x, picture->y, picture->w, picture->h};
    p.render.drawTexture(tex.texture, &src, x, y, w, h, c);
}

}  // namespace gh
