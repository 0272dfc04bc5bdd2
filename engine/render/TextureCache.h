#pragma once
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace gh {

class ContentRoot;
class Log;

// The images of the content folder as renderer textures, loaded on first use and kept for
// the life of the renderer (scenes share sheets, so a scene change reloads nothing).
class TextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;  // null when the image could not be loaded
        int width = 0, height = 0;
    };

    TextureCache(SDL_Renderer* renderer, const ContentRoot& content, Log& log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a content path; a missing or broken image is logged once and yields an
    // entry without texture.
    const Entry& get(const std::string& contentPath);
    size_t size() const { return entries_.size(); }
    void clear();

  private:
    SDL_Renderer* renderer_;
    const ContentRoot& content_;
    Log& log_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace gh
