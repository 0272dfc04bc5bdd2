/*
 * Loads images into renderer textures on first request and owns them until clear() or destruction.
 * SDL frees a renderer's textures along with it, so the cache must be emptied before its renderer
 * is destroyed.
 */
#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/ContentRoot.h"
#include "engine/core/DataError.h"
#include "engine/core/Log.h"

namespace gh {

TextureCache::TextureCache(SDL_Renderer* renderer, const ContentRoot& content, Log& log)
    : renderer_(renderer), content_(content), log_(log) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [path, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

const TextureCache::Entry& TextureCache::get(const std::string& contentPath) {
    if (auto it = entries_.find(contentPath); it != entries_.end()) return it->second;
    // The entry is stored before loading, so a failed image is neither read nor logged again until
    // clear(). The reference survives later insertions, as unordered_map does not move its
    // elements.
    Entry& e = entries_[contentPath];
    // Read through the checked reader: a FIFO or device in its place must not block.
    std::string bytes;
    try {
        bytes = content_.readText(contentPath);
    } catch (const DataError& err) {
        log_.error(std::string("cannot load image: ") + err.what());
        return e;
    }
    // The stream reads straight from bytes, which must outlive this call; the final 1 makes
    // SDL_image close the stream, even on failure.
    SDL_Surface* surface =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) {
        log_.error("cannot load image " + contentPath + ": " + IMG_GetError());
        return e;
    }
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    e.width = surface->w;
    e.height = surface->h;
    SDL_FreeSurface(surface);
    // The size is already set here, so callers must test the texture, not the width, to detect
    // failure.
    if (!e.texture) {
        log_.error("cannot make a texture of " + contentPath + ": " + SDL_GetError());
        return e;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    return e;
}

}  // namespace gh
