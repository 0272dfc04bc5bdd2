#pragma once
#include <cstdint>
#include <string>

#include "engine/render/RenderListed.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"

namespace gh {

class Registry;
// Draws a sprite at its object's world position, turned by the rotation about the view axis
// (z), squashed in width by a turn about the vertical axis (y) like a spinning coin, and
// scaled by the world scale. Drawn in order of sorting layer, then sorting order, then
// depth (larger z further back), then creation.
class SpriteRenderer : public RenderListed<SpriteRenderer> {
  public:
    static void registerType(Registry& registry);

    const Sprite* sprite = nullptr;
    bool flipX = false;
    bool flipY = false;
    Color color;
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    // Shows the sprite a reference names ("art/player.sheet.json#idle_0"); an unknown one is
    // logged and the sprite stays.
    void setSprite(const std::string& spriteRef);
    void setSprite(const Sprite* s) { sprite = s; }
    // An unknown layer name is logged and the layer stays.
    void setSortingLayer(const std::string& name);

    // The drawn quad in world units: top-left, top-right, bottom-right, bottom-left of the
    // unflipped picture. False without a sprite.
    bool worldCorners(Vec2 out[4]) const;
};

}  // namespace gh
