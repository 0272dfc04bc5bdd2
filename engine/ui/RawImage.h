#pragma once
#include "engine/core/AssetRef.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace gh {

class Registry;
// A whole texture (a PNG of the content) stretched over the rectangle, multiplied by the
// colour; without one, the colour alone.
class RawImage : public Graphic {
  public:
    static void registerType(Registry& registry);

    AssetRef<Texture> texture;

    void draw(const CanvasPainter& painter, Color tint) override;
};

}  // namespace gh
