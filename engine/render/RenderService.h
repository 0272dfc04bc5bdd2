#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/WorldView.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace gh {

class GeometryBatch;
class SpriteRenderer;
class TilemapRenderer;

// No window could be opened: no display to open it on, or no video driver for one.
class DisplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The window and its renderer (vsync where the driver has it), or, headless, a software
// renderer drawing into a surface of a fixed size, so screenshots work without a display.
// At frame stage 8 it draws the world through the main camera, the debug outlines when
// asked, then the screen overlays (the user interface) on top.
class RenderService final : public Service {
  public:
    struct Config {
        bool headless = true;
        bool fullscreen = false;
        bool debugDraw = false;
        int width = 1280, height = 720;  // window size, or the headless surface
        // The window's top left corner; centred when none, or when it would be off every
        // connected display.
        std::optional<std::pair<int, int>> position;
        std::string title = "Gemhop";
    };

    RenderService(Runtime& runtime, Config config);
    ~RenderService() override;
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    // Stage 8: draws and presents. Headless it draws only when asked (setDrawHeadless), so
    // long scripted runs do not pay for pixels nobody looks at.
    void render(Scene& scene) override;
    // Draws one frame into the back buffer or surface without presenting it.
    void draw(Scene& scene);
    // Writes the last drawn frame as PNG (drawing the active scene first when no frame was
    // drawn, or when the window's back buffer is gone after presenting).
    bool screenshot(const std::filesystem::path& file);

    bool headless() const { return config_.headless; }
    void setDrawHeadless(bool draw) { drawHeadless_ = draw; }
    // Headless: a new surface of this size (textures are reloaded).
    void setHeadlessSize(int width, int height);

    bool fullscreen() const { return fullscreen_; }
    // Where the window is, to open it there next time: its size and position out of full
    // screen (the last ones it had, when it is in full screen now), and whether it is.
    struct Placement {
        int width = 0, height = 0;
        std::optional<std::pair<int, int>> position;
        bool fullscreen = false;
    };
    // None when headless.
    std::optional<Placement> placement();
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }

    // Drawing size in pixels (the window's drawable size, or the surface).
    int width() const;
    int height() const;
    // A position in window coordinates (events) as drawing pixels; they differ on high-DPI
    // screens.
    Vec2 windowToPixels(Vec2 window) const;
    // The view of the last drawn frame (or of the main camera when none was drawn).
    WorldView view(Scene& scene) const;

    // Screen overlays, drawn after the world in ascending order (the user interface, the
    // advertisement stand-in).
    using Overlay = std::function<void(Scene&, RenderService&)>;
    void addOverlay(int order, Overlay overlay);

    // For overlays.
    SDL_Renderer* renderer() const { return renderer_; }
    // Bumped whenever the renderer is replaced: textures made from an older one are gone.
    uint64_t generation() const { return generation_; }
    TextureCache& textures() { return *textures_; }
    FontCache& fonts() { return fonts_; }
    void fillRect(float x, float y, float w, float h, Color color);
    void drawTexture(SDL_Texture* texture, const SDL_Rect* source, float x, float y, float w,
                     float h, Color color, bool flipX = false);
    // The index of a sorting layer name (-1 when unknown).
    int sortingLayerIndex(const std::string& name) const;

    struct Stats {
        int sprites = 0, tiles = 0, drawCalls = 0;
    };
    const Stats& stats() const { return stats_; }

  private:
    struct Item {
        int layer, order;
        float z;
        uint64_t seq;
        SpriteRenderer* sprite;
        TilemapRenderer* tilemap;
        Vec2 corners[4];
    };
    static constexpr unsigned kFrameMs = 16;
    void createHeadless(int width, int height);
    void rememberWindowed();
    int displayHz() const;  // the window's display's refresh rate, 60 when it does not say
    void checkVsync();
    void pace();
    void drawWorld(Scene& scene, const WorldView& view);
    void drawSprite(const Item& item, const WorldView& view);
    void drawTilemap(TilemapRenderer& tilemap, const WorldView& view);
    int resolveLayer(const std::string& name, int cached);

    Runtime& runtime_;
    Config config_;
    bool fullscreen_ = false;
    Placement windowed_;  // the window's size and place the last time it was not full screen
    bool drawHeadless_ = false;
    bool drewLastFrame_ = false;
    bool vsync_ = false;
    uint64_t pacePeriod_ = 0;     // performance-counter ticks of one paced frame, once known
    uint64_t nextFrameAt_ = 0;    // performance counter when an unsynchronised window presents next
    uint64_t countingSince_ = 0;  // ticks (ms) since when presents are counted against vsync
    int presentsCounted_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    uint64_t generation_ = 1;
    std::unique_ptr<TextureCache> textures_;
    FontCache fonts_;
    std::unique_ptr<GeometryBatch> batch_;
    std::vector<std::string> sortingLayers_;
    std::vector<std::string> unknownLayersLogged_;
    std::vector<std::pair<int, Overlay>> overlays_;
    std::vector<Item> items_;
    WorldView lastView_;
    Stats stats_;
};

}  // namespace gh
