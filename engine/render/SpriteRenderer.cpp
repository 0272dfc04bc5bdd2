/*
 * Registers the sprite component's fields, sets its sprite and layer by name, and computes the
 * quad it covers in the world. The setters resolve first and assign last, so a name that cannot be
 * resolved is logged and changes nothing. worldCorners() reads the object's transform on each call
 * and keeps no result.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderSystem.h"

namespace gh {

void SpriteRenderer::registerType(Registry& r) {
    r.component<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("color", &SpriteRenderer::color)
        .field("sortingLayer", &SpriteRenderer::sortingLayer)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
}

void SpriteRenderer::setSprite(const std::string& spriteRef) {
    try {
        sprite = &Sprite::lookup(scene(), spriteRef);
    } catch (const DataError& e) {
        log().error(object().idPath() + ": SpriteRenderer: " + e.what());
    }
}

void SpriteRenderer::setSortingLayer(const std::string& name) {
    int index = -1;
    try {
        index = SortingLayer::indexOf(runtime(), name);
    } catch (const DataError& e) {
        log().error(e.what());
        return;
    }
    if (index < 0) {
        log().error(object().idPath() + ": SpriteRenderer: unknown sorting layer \"" + name + "\"");
        return;
    }
    sortingLayer = {name, index};
}

bool SpriteRenderer::worldCorners(Vec2 out[4]) const {
    if (!sprite) return false;
    const SceneObject& o = object();
    const Vec3 p = o.position(), rot = o.rotation(), scale = o.lossyScale();
    // A turn about y or x is seen edge-on as a squash of the width or height.
    const Vec2 size = sprite->worldSize();
    // A turn of 60 degrees about y halves the width. fabs drops the cosine's sign, so a turn past
    // 90 degrees does not mirror the quad, while a negative scale still swaps its sides.
    const float w = size.x * scale.x * std::fabs(std::cos(rot.y * kDegToRad));
    const float h = size.y * scale.y * std::fabs(std::cos(rot.x * kDegToRad));
    // Flipping mirrors the picture about its pivot.
    const float px = flipX ? 1 - sprite->pivot.x : sprite->pivot.x;
    const float py = flipY ? 1 - sprite->pivot.y : sprite->pivot.y;
    // Edges are measured from the pivot, which therefore lands on the object's position. A 16 by
    // 32 pixel sprite at 16 pixels per unit, scale 1 and pivot (0.5, 0) spans -0.5 to 0.5 across
    // and 0 to 2 up.
    const float left = -px * w, right = (1 - px) * w, bottom = -py * h, top = (1 - py) * h;
    const float c = std::cos(rot.z * kDegToRad), s = std::sin(rot.z * kDegToRad);
    // Rotates about the pivot, then moves to the object: at 90 degrees the offset (1, 0) becomes
    // (0, 1).
    auto place = [&](float x, float y) { return Vec2{p.x + x * c - y * s, p.y + x * s + y * c}; };
    out[0] = place(left, top);
    out[1] = place(right, top);
    out[2] = place(right, bottom);
    out[3] = place(left, bottom);
    return true;
}

}  // namespace gh
