#pragma once
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace gh {

class Scene;

// One picture of a sprite sheet: where it sits in the sheet's image and where its pivot is.
// Only metadata: the pixels are loaded by the render service when the sprite is first drawn,
// so scenes load (and tests run) without touching images.
struct Sprite {
    std::string sheet;               // content path of the sheet file ("art/player.sheet.json")
    std::string name;                // name inside the sheet ("idle_0")
    std::string image;               // content path of the sheet's PNG
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in image pixels, from the top-left
    Vec2 pivot{0.5f, 0.5f};          // fractions of the rectangle, from the bottom-left
    float pixelsPerUnit = 16;

    // "art/player.sheet.json#idle_0", the form scenes use.
    std::string ref() const { return sheet + "#" + name; }
    // Size in world units at scale 1.
    Vec2 worldSize() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }

    // The sprite a reference names, through the scene's sheet cache. Throws DataError naming
    // the reference for a malformed one, a missing sheet or an unknown sprite.
    static const Sprite& lookup(Scene& scene, const std::string& ref);
};

// Sprite fields hold a pointer into a sheet loaded for the scene: equal sprites are the same
// pointer, and the pointer lives as long as the scene. Null draws nothing.
template <>
struct FieldCodec<const Sprite*> {
    static constexpr const char* valueType = "sprite";
    static void read(const Json& j, const Sprite*& out, LoadContext& ctx);
    static void write(const Sprite* const& s, Json& out, const Registry&);
    static bool isSet(const Sprite* const& s) { return s != nullptr; }
};

}  // namespace gh
