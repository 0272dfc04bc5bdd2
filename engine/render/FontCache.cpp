/*
 * Checks font names read from data and opens each face once per pixel size, handing out the same
 * font on later requests. The cache owns the fonts, so callers must not close them.
 */
#include "engine/render/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace gh {

namespace {
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
}

bool FontFace::known(const std::string& name) {
    return name == "DejaVuSans" || name == "DejaVuSans-Bold";
}

void FieldCodec<FontFace>::read(const Json& j, FontFace& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a font name, got " + jsonTypeName(j));
    std::string name = j.get<std::string>();
    if (!FontFace::known(name))
        ctx.fail("unknown font \"" + name + "\" (fonts: " + FontFace::knownList() + ")");
    out.name = name;
}

FontCache::FontCache(Log& log) : log_(log) {
    ready_ = TTF_Init() == 0;
    if (!ready_) log_.error(std::string("cannot start the font renderer: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // Fonts must be closed before TTF_Quit; failed opens sit in the map as null.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

TTF_Font* FontCache::get(const std::string& face, int pixelSize) {
    // Clamped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    if (ready_ && FontFace::known(face)) {
        std::string file = std::string(kFontDir) + face + ".ttf";
        font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font) log_.error("cannot open font " + file + ": " + TTF_GetError());
    }
    // Failures are stored too, so a missing file is tried and logged once per face and size.
    fonts_[key] = font;
    return font;
}

void FieldCodec<FontFace>::write(const FontFace& f, Json& out, const Registry&) {
    out = f.name;
}

}  // namespace gh
