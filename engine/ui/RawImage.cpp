/*
 * Draws a whole texture, or a plain fill without one, over its laid-out rectangle in the tinted
 * colour.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderService.h"
#include "engine/ui/CanvasPainter.h"

namespace gh {

void RawImage::registerType(Registry& r) {
    r.component<RawImage>("RawImage")
        .field("texture", &RawImage::texture)
        .field("color", &RawImage::color)
        .field("raycastTarget", &RawImage::raycastTarget);
}

void RawImage::draw(const CanvasPainter& p, Color tint) {
    const Color c = tinted(color, tint, state().alpha);
    // Leaving here when fully transparent also skips the texture lookup.
    if (c.a <= 0) return;
    float x, y, w, h;
    p.toPixels(state().rect, x, y, w, h);
    if (!texture) {
        p.render.fillRect(x, y, w, h, c);
        return;
    }
    const TextureCache::Entry& tex = p.render.textures().get(texture->path);
    // The null source rectangle selects the whole texture, which is stretched without keeping its
    // shape.
    p.render.drawTexture(tex.texture, nullptr, x, y, w, h, c);
}

}  // namespace gh
