#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"

namespace gh {

// A sprite sheet file, art/<name>.sheet.json:
//   { "image": "<name>.png", "pixelsPerUnit": 16,
//     "sprites": { "<name>": { "rect": [x, y, w, h], "pivot": [px, py] } } }
// The image path is relative to the sheet's folder; rectangles are in pixels from the
// top-left, pivots fractions from the bottom-left (default the centre).
class SpriteSheet {
  public:
    // Parses a sheet; `path` is its content path and names it in errors.
    static std::shared_ptr<SpriteSheet> parse(const std::string& text, const std::string& path);

    const std::string& path() const { return path_; }
    const std::string& image() const { return image_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Sprite* find(const std::string& name) const;
    const std::map<std::string, Sprite>& sprites() const { return sprites_; }

  private:
    std::string path_, image_;
    float pixelsPerUnit_ = 16;
    std::map<std::string, Sprite> sprites_;
};

}  // namespace gh
