/*
 * Parses a sheet's JSON into sprites kept by name, and looks them up again. parse() reads the
 * image path and the scale before the sprites, because each sprite takes its own copy of both.
 * find() returns a pointer into the sheet's map, so it is good only while the sheet lives, or null
 * for an unknown name.
 */
#include "engine/render/SpriteSheet.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentRoot.h"
#include "engine/core/JsonReader.h"

namespace gh {

using Json = nlohmann::json;

std::shared_ptr<SpriteSheet> SpriteSheet::parse(const std::string& text, const std::string& path) {
    const Json root = parseJson(text, path);
    JsonReader r(root, path);
    if (!root.is_object()) r.fail("a sprite sheet holds an object with \"image\" and \"sprites\"");
    r.onlyKeys({"image", "pixelsPerUnit", "sprites", "comment"});
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->path_ = path;

    if (!r.has("image")) r.fail("a sprite sheet needs \"image\", the PNG beside it");
    const std::string image = r.key("image").string();
    if (image.empty()) r.key("image").fail("names no PNG");
    sheet->image_ = ContentRoot::sibling(path, image);

    if (auto ppu = r.find("pixelsPerUnit")) {
        sheet->pixelsPerUnit_ = ppu->number(0, 1e6f);
        // The range above starts at 0, but Sprite::worldSize() divides by this value, so zero is
        // refused here. The negated test also catches NaN.
        if (!(sheet->pixelsPerUnit_ > 0)) ppu->fail("must be greater than 0");
    }

    if (!r.has("sprites")) r.fail("a sprite sheet needs \"sprites\"");
    for (auto& [name, def] : r.key("sprites").members("sprite")) {
        if (!def.json().is_object())
            def.fail("expected { \"rect\": [x, y, w, h], \"pivot\": [px, py] }");
        def.onlyKeys({"rect", "pivot"});
        Sprite s;
        s.sheet = path;
        s.name = name;
        s.image = sheet->image_;
        s.pixelsPerUnit = sheet->pixelsPerUnit_;
        if (!def.has("rect")) def.fail("needs \"rect\": [x, y, w, h] in pixels");
        const JsonReader rect = def.key("rect").array(4);
        constexpr int kMaxPixels = 1 << 16;
        s.x = rect[0].integer(0, kMaxPixels);
        s.y = rect[1].integer(0, kMaxPixels);
        s.w = rect[2].integer(0, kMaxPixels);
        s.h = rect[3].integer(0, kMaxPixels);
        // Width and height share the range of x and y, which starts at 0, so an empty rectangle
        // has to be refused separately.
        if (s.w == 0 || s.h == 0) rect.fail("has no area");
        if (auto pivot = def.find("pivot")) {
            // Called only to check for two elements; the values are read through the pivot reader
            // below. [0.5, 0] puts the pivot at the middle of the bottom edge, and without the key
            // the sprite keeps its default.
            pivot->array(2);
            // Outside the rectangle is allowed (a sprite hung from a point beside it).
            s.pivot = {(*pivot)[0].number(-1e6f, 1e6f), (*pivot)[1].number(-1e6f, 1e6f)};
        }
        sheet->sprites_.emplace(name, std::move(s));
    }
    return sheet;
}

const Sprite* SpriteSheet::find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace gh
