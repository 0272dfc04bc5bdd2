#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/RenderListed.h"

namespace gh {

class Registry;
// An orthographic view of the world from its object's position. The visible height is
// twice orthographicSize world units; the width follows the screen's aspect ratio.
class Camera : public RenderListed<Camera> {
  public:
    static void registerType(Registry& registry);

    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool isMain = true;  // "main" in data: the view the world is drawn through

    // The first created active camera marked main, or null.
    static Camera* main(Scene& scene);

    // World size of the view on a screen of this aspect ratio (width / height).
    Vec2 viewSize(float aspect) const {
        return {2 * orthographicSize * aspect, 2 * orthographicSize};
    }
};

}  // namespace gh
