#include "engine/render/SpriteSheet.h"

#include <cmath>

#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"
#include "engine/data/SceneLoader.h"

namespace gh {

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw DataError(where + ": " + what);
}

float number(const Json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number, got " + jsonTypeName(j));
    double d = j.get<double>();
    if (!std::isfinite(d)) fail(where, "number out of range");
    return static_cast<float>(d);
}

int pixels(const Json& j, const std::string& where) {
    if (!j.is_number_integer())
        fail(where, "expected a whole number of pixels, got " + jsonTypeName(j));
    auto v = j.get<int64_t>();
    if (v < 0 || v > 1 << 16) fail(where, "pixel value out of range");
    return static_cast<int>(v);
}

}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::parse(const std::string& text, const std::string& path) {
    Json root = SceneLoader::parse(text, path);
    if (!root.is_object())
        fail(path, "a sprite sheet holds an object with \"image\" and \"sprites\"");
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->path_ = path;
    for (auto& [key, value] : root.items())
        if (key != "image" && key != "pixelsPerUnit" && key != "sprites" && key != "comment")
            fail(path, "unknown key \"" + key + "\" (a sheet has image, pixelsPerUnit, sprites)");

    auto image = root.find("image");
    if (image == root.end() || !image->is_string() || image->get<std::string>().empty())
        fail(path, "a sprite sheet needs \"image\", the PNG beside it");
    sheet->image_ = ContentRoot::sibling(path, image->get<std::string>());

    if (auto ppu = root.find("pixelsPerUnit"); ppu != root.end()) {
        sheet->pixelsPerUnit_ = number(*ppu, path + ": pixelsPerUnit");
        if (!(sheet->pixelsPerUnit_ > 0)) fail(path, "pixelsPerUnit must be greater than 0");
    }

    auto sprites = root.find("sprites");
    if (sprites == root.end() || !sprites->is_object())
        fail(path, "a sprite sheet needs \"sprites\"");
    for (auto& [name, def] : sprites->items()) {
        const std::string where = path + ": sprite \"" + name + "\"";
        if (!def.is_object())
            fail(where, "expected { \"rect\": [x, y, w, h], \"pivot\": [px, py] }");
        Sprite s;
        s.sheet = path;
        s.name = name;
        s.image = sheet->image_;
        s.pixelsPerUnit = sheet->pixelsPerUnit_;
        for (auto& [key, v] : def.items())
            if (key != "rect" && key != "pivot") fail(where, "unknown key \"" + key + "\"");
        auto rect = def.find("rect");
        if (rect == def.end() || !rect->is_array() || rect->size() != 4)
            fail(where, "needs \"rect\": [x, y, w, h] in pixels");
        s.x = pixels((*rect)[0], where + ", rect");
        s.y = pixels((*rect)[1], where + ", rect");
        s.w = pixels((*rect)[2], where + ", rect");
        s.h = pixels((*rect)[3], where + ", rect");
        if (s.w == 0 || s.h == 0) fail(where, "rect has no area");
        if (auto pivot = def.find("pivot"); pivot != def.end()) {
            if (!pivot->is_array() || pivot->size() != 2) fail(where, "pivot must be [px, py]");
            s.pivot = {number((*pivot)[0], where + ", pivot"),
                       number((*pivot)[1], where + ", pivot")};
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
