/*
 * Owns the window or headless surface with its SDL renderer, and turns a scene into a frame.
 * render() decides whether to draw; draw() then clears, fixes the view, has the world's sprites
 * and tile maps sorted and batched, and lays debug outlines and overlays on top. Batched quads and
 * direct SDL calls share one target, so the batch is flushed before a direct call to keep the
 * painting order. A window's frame is then presented and held to the display's rate by vsync or by
 * a timer. Textures and batch belong to one renderer and are released before it.
 */
#include "engine/render/RenderService.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/core/FileWrite.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDrawer.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

namespace {

// An SDL stream that grows a string, so encoding needs no guess at the size of the result.
struct StringWriter {
    // Borrowed, so the string must outlive the stream. After a seek, `at` may lie past its end.
    std::string& bytes;
    size_t at = 0;
};

// The stream owns its StringWriter, and closing frees both, so it must be closed exactly once.
// Returns null when SDL cannot allocate the stream.
SDL_RWops* openStringWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new StringWriter{bytes};
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<StringWriter*>(c->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* w = static_cast<StringWriter*>(c->hidden.unknown.data1);
        // With 100 bytes written, offset -10 from RW_SEEK_END moves to 90. A target below 0 fails
        // and leaves the position alone.
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(w->at)
                                                    : static_cast<Sint64>(w->bytes.size());
        if (base + offset < 0) return SDL_SetError("seek before the start");
        w->at = static_cast<size_t>(base + offset);
        return base + offset;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        auto* w = static_cast<StringWriter*>(c->hidden.unknown.data1);
        const size_t n = size * count;
        // Grows only when the write passes the end, so an encoder can seek back and patch earlier
        // bytes. Writing 10 bytes at 95 of 100 grows the string to 105.
        if (w->bytes.size() < w->at + n) w->bytes.resize(w->at + n);
        std::memcpy(w->bytes.data() + w->at, data, n);
        w->at += n;
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        delete static_cast<StringWriter*>(c->hidden.unknown.data1);
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// Whether enough of a window would be on a connected display to be seen and dragged back: a
// display unplugged since, or a desktop made smaller, leaves a remembered place off screen.
bool onADisplay(int x, int y, int width, int height) {
    // At least 1 by 1, because SDL_IntersectRect finds no overlap with an empty rectangle.
    const SDL_Rect window{x, y, std::max(width, 1), std::max(height, 1)};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, seen;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // A 64 by 32 piece must show on a single display, or the whole window if it is smaller. A
        // window 1280 wide at x = -1250 shows only 30 on a display starting at 0 and is refused.
        if (SDL_IntersectRect(&window, &bounds, &seen) && seen.w >= std::min(window.w, 64) &&
            seen.h >= std::min(window.h, 32))
            return true;
    }
    return false;
}

// SDL falls back on drivers that show nothing when it finds no display; those only count
// when asked for by name. True when the window is one of those.
bool showsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // The hint may list several drivers separated by commas, so the name is searched for inside
    // it.
    if (asked && std::string_view(asked).find(name) != std::string_view::npos) return true;
    // The constructor is about to fail and its destructor will not run, so the video system is
    // shut down here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("no display found; SDL's video driver \"" + name + "\" shows nothing");
}

}  // namespace

RenderService::RenderService(Runtime& runtime, Config config)
    : runtime_(runtime), config_(std::move(config)), fonts_(runtime.log()) {
    sortingLayers_ = SortingLayer::names(runtime.project());
    fullscreen_ = config_.fullscreen;
    if (config_.headless) {
        // This path starts no video system and leaves window_ null, which the destructor and the
        // window methods test for.
        createHeadless(config_.width, config_.height);
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw DisplayError(std::string("cannot start the video system: ") + SDL_GetError());
    const bool invisible = showsNothing();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (config_.position && onADisplay(config_.position->first, config_.position->second,
                                       config_.width, config_.height)) {
        x = config_.position->first;
        y = config_.position->second;
        windowed_.position = config_.position;
    }
    windowed_.width = config_.width;
    windowed_.height = config_.height;
    window_ = SDL_CreateWindow(config_.title.c_str(), x, y, config_.width, config_.height, flags);
    if (!window_) {
        // Copied before the cleanup, whose own SDL calls may replace the message.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError("cannot open the window: " + err);
    }
    // An invisible window draws in software: an accelerated renderer there presents to no
    // screen, returns at once and lets the driver queue frames (and memory) without bound.
    if (!invisible)
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        if (!invisible)
            runtime_.log().warn(std::string("no accelerated renderer (") + SDL_GetError() +
                                "), drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw DisplayError("cannot create a renderer: " + err);
    }
    // SDL starts with blending off; without this, translucent lines and rectangles would overwrite
    // what lies below them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Read back from the renderer, since the request may not have been met and the software
    // fallback makes none. The answer chooses between checkVsync() and pace() after a present.
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    textures_ = std::make_unique<TextureCache>(renderer_, runtime_.content(), runtime_.log());
    batch_ = std::make_unique<GeometryBatch>(renderer_);
}

RenderService::~RenderService() {
    // Destroying a renderer frees its textures, so the cache lets go first. The surface must
    // outlast the renderer that draws on it.
    batch_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    // The video system is started only for a window, so it is quit only along with one.
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Serves both the constructor and setHeadlessSize(). A size of zero or less throws before anything
// is touched.
void RenderService::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("headless surface needs a size");
    // The new pair is made before the old one goes, so a failure leaves the service as it was.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        std::string error = SDL_GetError();
        SDL_FreeSurface(surface);
        throw std::runtime_error("cannot make a software renderer: " + error);
    }
    batch_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Changes with each rebuild, when the old renderer and all textures made with it are gone.
    ++generation_;
    // The new surface holds no frame yet, so a screenshot has to draw one first.
    drewLastFrame_ = false;
    textures_ = std::make_unique<TextureCache>(renderer_, runtime_.content(), runtime_.log());
    batch_ = std::make_unique<GeometryBatch>(renderer_);
}

void RenderService::setHeadlessSize(int width, int height) {
    if (!config_.headless) return;
    config_.width = width;
    config_.height = height;
    createHeadless(width, height);
}

// Records the window's place and size only while it is in its normal state. Fullscreen or
// minimized values are skipped, so the last good ones survive for placement().
void RenderService::rememberWindowed() {
    if (!window_ || fullscreen_ ||
        (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)))
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    windowed_.width = w;
    windowed_.height = h;
    windowed_.position = std::make_pair(x, y);
}

std::optional<RenderService::Placement> RenderService::placement() {
    if (!window_) return std::nullopt;
    rememberWindowed();
    Placement p = windowed_;
    p.fullscreen = fullscreen_;
    return p;
}

void RenderService::setFullscreen(bool on) {
    // Must run before fullscreen_ is set, because rememberWindowed() returns early once it is.
    if (on) rememberWindowed();
    fullscreen_ = on;
    if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int RenderService::width() const {
    if (surface_) return surface_->w;
    int w = config_.width, h = config_.height;
    // Measures drawable pixels, which on a high-density display outnumber the window's own units.
    // The configured size stands in if the query fails.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderService::height() const {
    if (surface_) return surface_->h;
    int w = config_.width, h = config_.height;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

Vec2 RenderService::windowToPixels(Vec2 p) const {
    if (!window_) return p;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return p;
    // In a window 1280 units wide with 2560 pixels of output, x = 100 becomes 100 * 2560 / 1280 =
    // 200.
    return {p.x * width() / ww, p.y * height() / wh};
}

WorldView RenderService::view(Scene& scene) const {
    Camera* cam = Camera::main(scene);
    // With no camera there is still a view for debug outlines and overlays: centred on the origin,
    // with a Camera's default size of 5.
    if (!cam) return WorldView::of({}, 5, width(), height());
    return WorldView::of(cam->object().position().xy(), cam->orthographicSize, width(), height());
}

void RenderService::addOverlay(int order, Overlay overlay) {
    // The upper bound puts a new overlay after those of equal order, so equals draw in the order
    // they were added, later ones on top.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int o, const auto& entry) { return o < entry.first; });
    overlays_.insert(at, {order, std::move(overlay)});
}

int RenderService::sortingLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < sortingLayers_.size(); ++i)
        if (sortingLayers_[i] == name) return static_cast<int>(i);
    return -1;
}

int RenderService::resolveLayer(const std::string& name, int cached) {
    // The cached index counts only while the name at that place still matches, so renaming a
    // component's layer is noticed without a search on every frame.
    if (cached >= 0 && static_cast<size_t>(cached) < sortingLayers_.size() &&
        sortingLayers_[cached] == name)
        return cached;
    int index = sortingLayerIndex(name);
    if (index >= 0) return index;
    // This runs for each drawn item on each frame, so an unknown name is remembered and reported
    // once.
    if (std::find(unknownLayersLogged_.begin(), unknownLayersLogged_.end(), name) ==
        unknownLayersLogged_.end()) {
        unknownLayersLogged_.push_back(name);
        runtime_.log().error("unknown sorting layer \"" + name + "\", drawn on the first layer");
    }
    return 0;
}

void RenderService::render(Scene& scene) {
    if (config_.headless && !drawHeadless_) {
        // Tells screenshot() that the surface does not show the current scene and must be drawn on
        // demand.
        drewLastFrame_ = false;
        return;
    }
    if (window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) {
        // Nothing to show: no drawing, and no spinning through frames either.
        drewLastFrame_ = false;
        SDL_Delay(kFrameMs);
        return;
    }
    draw(scene);
    if (config_.headless) return;
    SDL_RenderPresent(renderer_);
    // Two separate tests, because checkVsync() may clear vsync_ and pacing then starts with this
    // very frame.
    if (vsync_) checkVsync();
    if (!vsync_) pace();
}

// Falls back to 60 with no window, a failed query, or a rate of 0, which is how SDL reports an
// unknown one. The result is therefore safe to divide by.
int RenderService::displayHz() const {
    SDL_DisplayMode mode{};
    return window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
               ? mode.refresh_rate
               : 60;
}

void RenderService::checkVsync() {
    // Some drivers claim vsync and still return from every present at once (virtual displays,
    // surfaces no one looks at); the frames would then pile up in the driver faster than it
    // draws them. Counted over a second: well above the display's rate means no vsync.
    const Uint64 now = SDL_GetTicks64();
    ++presentsCounted_;
    if (!countingSince_) countingSince_ = now;
    if (now - countingSince_ < 1000) return;
    // At 60 Hz over 1000 ms this is 60, and the limit below is 60 * 3 / 2 + 2 = 92, so the 93rd
    // present proves that nothing waits.
    const Uint64 expected = static_cast<Uint64>(displayHz()) * (now - countingSince_) / 1000;
    if (static_cast<Uint64>(presentsCounted_) > expected * 3 / 2 + 2) {
        vsync_ = false;
        runtime_.log().info("render: the display does not wait for its refresh; frames are paced");
    }
    countingSince_ = now;
    presentsCounted_ = 0;
}

void RenderService::pace() {
    // Without vsync, hold the frame rate at the display's own instead of drawing as fast as the
    // processor allows. The schedule is kept in the high-resolution counter, so the whole
    // milliseconds SDL_Delay sleeps average out to the display's period rather than to 16 ms.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    // Worked out once and kept: a counter of 1,000,000 ticks per second at 60 Hz gives 16,666
    // ticks.
    if (!pacePeriod_) pacePeriod_ = freq / static_cast<Uint64>(displayHz());
    const Uint64 period = pacePeriod_;
    const Uint64 now = SDL_GetPerformanceCounter();
    // The wait is cut to whole milliseconds, 16,666 ticks of that counter becoming 16 ms. The
    // deadline still moves on by the full period, so the lost part is added to the next wait.
    if (nextFrameAt_ > now) SDL_Delay(static_cast<Uint32>((nextFrameAt_ - now) * 1000 / freq));
    const Uint64 after = SDL_GetPerformanceCounter();
    // A frame that ran long starts a new schedule rather than rushing to catch up.
    nextFrameAt_ = (nextFrameAt_ + period > after ? nextFrameAt_ : after) + period;
}

void RenderService::draw(Scene& scene) {
    // Shared by render() and screenshot(); it draws but never presents. The counters restart here,
    // so they describe one frame.
    stats_ = {};
    batch_->resetStats();
    // Set on every frame because the window can be resized between two of them.
    batch_->setClip(static_cast<float>(width()), static_cast<float>(height()));
    Camera* cam = Camera::main(scene);
    SDL_Color bg = toSdlColor(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
    // Alpha is forced to 255, so the cleared frame is opaque whatever the camera's colour says.
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    lastView_ = view(scene);
    if (cam) drawWorld(scene, lastView_);
    if (config_.debugDraw || runtime_.options().debugDraw) {
        DebugDrawer outlines(renderer_, lastView_);
        scene.drawDebug(outlines);
    }
    for (auto& [order, overlay] : overlays_) overlay(scene, *this);
    // Added after the overlays, which may flush the batch too. It adds to the count because
    // fillRect() and drawTexture() have already counted their own calls there.
    stats_.drawCalls += batch_->drawCalls();
    drewLastFrame_ = true;
}

void RenderService::drawWorld(Scene& scene, const WorldView& view) {
    auto* sys = scene.findSystem<RenderSystem>();
    if (!sys) return;
    items_.clear();
    // The drawing order of a sprite or tile map: sorting layer, order, depth, age.
    auto keyed = [this](Item item, auto& r) {
        item.layer = resolveLayer(r.sortingLayer.name, r.sortingLayer.index);
        // Written back to the component, so the next frame's resolveLayer() succeeds on its first
        // test.
        r.sortingLayer.index = item.layer;
        item.order = r.sortingOrder;
        item.z = r.object().position().z;
        item.seq = r.sequence();
        return item;
    };
    for (SpriteRenderer* r : sys->sprites()) {
        if (!r->sprite) continue;
        Item item{};
        r->worldCorners(item.corners);
        // The box around all four world corners, so a turned sprite is culled by its full extent.
        Vec2 lo = item.corners[0], hi = item.corners[0];
        for (const Vec2& c : item.corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        if (!view.overlaps(lo, hi)) continue;
        item.sprite = r;
        items_.push_back(keyed(item, *r));
    }
    // Tile maps are not culled here; drawTilemap() narrows each one to the cells in view.
    for (TilemapRenderer* r : sys->tilemaps()) {
        const Tilemap* tm = r->tilemap();
        const TileLayer* layer = tm ? tm->tileLayer() : nullptr;
        if (!layer || !layer->visible) continue;
        Item item{};
        item.tilemap = r;
        items_.push_back(keyed(item, *r));
    }
    // Larger z is drawn first: of z 5 and z 1 on the same layer and order, z 1 ends up on top. The
    // sequence number settles ties, which std::sort could otherwise arrange differently from frame
    // to frame.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.seq < b.seq;
    });
    for (const Item& item : items_) {
        if (item.sprite)
            drawSprite(item, view);
        else
            drawTilemap(*item.tilemap, view);
    }
    // The last quads must reach the renderer before debug outlines are drawn directly, or they
    // would cover them.
    batch_->flush();
}

void RenderService::drawSprite(const Item& item, const WorldView& view) {
    const SpriteRenderer& r = *item.sprite;
    const Sprite& s = *r.sprite;
    const TextureCache::Entry& tex = textures_->get(s.image);
    // Also guards the divisions by the texture's size below.
    if (!tex.texture || tex.width <= 0 || tex.height <= 0) return;
    // Every corner on a whole pixel, like tiles: sprites laid edge to edge (hills, platform
    // pieces) share their edges exactly, where a shift of the whole quad leaves 1-pixel seams.
    Vec2 screen[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = view.toScreen(item.corners[i]);
        screen[i] = Vec2{std::round(p.x), std::round(p.y)};
    }
    // A sprite at x = 32, 16 wide, in an image 128 wide gives u0 = 0.25 and u1 = 0.375.
    const float u0 = static_cast<float>(s.x) / tex.width,
                u1 = static_cast<float>(s.x + s.w) / tex.width;
    const float v0 = static_cast<float>(s.y) / tex.height,
                v1 = static_cast<float>(s.y + s.h) / tex.height;
    // Flipping swaps the texture's ends while the screen corners stay put, so the sprite mirrors
    // in place.
    Vec2 uvTopLeft{r.flipX ? u1 : u0, r.flipY ? v1 : v0};
    Vec2 uvBottomRight{r.flipX ? u0 : u1, r.flipY ? v0 : v1};
    batch_->quad(tex.texture, screen, uvTopLeft, uvBottomRight, toSdlColor(r.color));
    ++stats_.sprites;
}

// Finds the range of cells the view can touch, then draws it once per tileset. The caller must
// have checked that the tile map and its layer exist, as drawWorld() does.
void RenderService::drawTilemap(TilemapRenderer& r, const WorldView& view) {
    const Tilemap& tm = *r.tilemap();
    const TileMapData& map = *tm.map();
    const TileLayer& layer = *tm.tileLayer();
    Color c = tm.color();
    c.a *= layer.opacity;
    const SDL_Color vertexColor = toSdlColor(c);
    const Vec2 cell = tm.tileSize(), upp = tm.unitsPerPixel();
    // Written as "not greater than zero" so that NaN is refused as well; the cell size is a
    // divisor below.
    if (vertexColor.a == 0 || !(cell.x > 0) || !(cell.y > 0)) return;

    // The view in the map's local space, as a range of cells. Tiles larger than a cell reach
    // up and right from their cell, so the range widens by their size.
    const Affine toWorld = r.object().localToWorld();
    const Affine toLocal = toWorld.inverse();
    const Vec2 h = view.halfExtents();
    // Taking all four view corners into local space keeps the range wide enough for a turned map.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
        const Vec3 p = toLocal.apply({view.center.x + corner.x, view.center.y + corner.y, 0});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    float reachX = 1, reachY = 1;
    for (const Tileset& ts : map.tilesets()) {
        // The reach in cells: a tile 32 pixels wide with no offset, at 1/16 unit per pixel and
        // cells of 1 unit, gives 2, so columns start two further left.
        reachX =
            std::max(reachX, (ts.tileWidth + std::fabs(ts.tileOffsetPixels.x)) * upp.x / cell.x);
        reachY =
            std::max(reachY, (ts.tileHeight + std::fabs(ts.tileOffsetPixels.y)) * upp.y / cell.y);
    }
    const Vec2 origin = tm.layerOrigin(layer);
    auto toCell = [](float v, float limit) {
        // Clamped before the cast, since converting an out-of-range float to int is undefined. NaN
        // gives -1.
        if (!std::isfinite(v)) return v > 0 ? static_cast<int>(limit) : -1;
        return static_cast<int>(std::clamp(std::floor(v), -1.0f, limit));
    };
    const float cols = static_cast<float>(layer.width), rows = static_cast<float>(layer.height);
    // A view wholly right of a layer 20 columns wide gives col0 = 20 and col1 = 19, an empty range
    // that returns below.
    const int col0 = std::max(0, toCell((lo.x - origin.x) / cell.x - reachX, cols));
    const int col1 = std::min(layer.width - 1, toCell((hi.x - origin.x) / cell.x + 1, cols));
    // Rows count downward from the origin, so the view's top gives the first row. With origin 10,
    // cell 1, reach 1 and a view from y 2 to 6, rows 3 to 9 are walked.
    const int row0 = std::max(0, toCell((origin.y - hi.y) / cell.y - 1, rows));
    const int row1 = std::min(layer.height - 1, toCell((origin.y - lo.y) / cell.y + reachY, rows));
    if (col0 > col1 || row0 > row1) return;

    // World = o + x * ax + y * ay for a local point (x, y).
    const Vec2 o = toWorld.apply({0, 0, 0}).xy();
    // The axes are transformed once, so each tile corner costs two multiplications of a vector
    // instead of a full transform.
    const Vec2 ax = toWorld.applyDirection({1, 0, 0}).xy(),
               ay = toWorld.applyDirection({0, 1, 0}).xy();
    // Corners on whole pixels: neighbouring tiles share their edges exactly, with no seams.
    auto screen = [&](float x, float y) {
        const Vec2 p = view.toScreen(o + ax * x + ay * y);
        return Vec2{std::round(p.x), std::round(p.y)};
    };

    const bool oneTileset = map.tilesets().size() == 1;
    // One pass per tileset keeps a single texture in the batch, where mixed cells would force a
    // flush at each change. Where tiles overlap, those of a later tileset therefore lie on top.
    for (const Tileset& ts : map.tilesets()) {
        const TextureCache::Entry& tex = textures_->get(ts.image);
        if (!tex.texture || tex.width <= 0 || tex.height <= 0) continue;
        const float tw = 1.0f / tex.width, th = 1.0f / tex.height;
        for (int row = row0; row <= row1; ++row) {
            for (int col = col0; col <= col1; ++col) {
                const TileCell& cellData = layer.at(col, row);
                if (cellData.empty()) continue;
                TileSource src;
                // A cell of another tileset is left for that tileset's own pass.
                if (!map.source(cellData, src) || (!oneTileset && src.tileset != &ts)) continue;
                Vec2 bl = tm.cellCorner(layer, col, row);
                // The pixel offset points down while world y points up, hence the minus: 8 pixels
                // at 1/16 unit lower the tile by 0.5.
                bl = bl + Vec2{ts.tileOffsetPixels.x * upp.x, -ts.tileOffsetPixels.y * upp.y};
                const float w = src.width * upp.x, hgt = src.height * upp.y;
                const Vec2 corners[4] = {screen(bl.x, bl.y + hgt), screen(bl.x + w, bl.y + hgt),
                                         screen(bl.x + w, bl.y), screen(bl.x, bl.y)};
                const float u0 = src.x * tw, u1 = (src.x + src.width) * tw;
                const float v0 = src.y * th, v1 = (src.y + src.height) * th;
                Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
                // The diagonal flip must come first, as the flips do not commute. Diagonal then
                // horizontal puts the image's bottom-left at the tile's top-left and its top-left
                // at the top-right: a quarter turn clockwise.
                if (src.flips & kTileFlipDiagonal) std::swap(uv[1], uv[3]);
                if (src.flips & kTileFlipHorizontal) {
                    std::swap(uv[0], uv[1]);
                    std::swap(uv[3], uv[2]);
                }
                if (src.flips & kTileFlipVertical) {
                    std::swap(uv[0], uv[3]);
                    std::swap(uv[1], uv[2]);
                }
                batch_->quad(tex.texture, corners, uv, vertexColor);
                ++stats_.tiles;
            }
        }
        batch_->flush();
        if (oneTileset) break;
    }
}

void RenderService::fillRect(float x, float y, float w, float h, Color color) {
    // Quads gathered earlier belong underneath, so they are drawn before this rectangle goes
    // straight to the renderer.
    batch_->flush();
    SDL_Color c = toSdlColor(color);
    if (c.a == 0) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &rect);
    ++stats_.drawCalls;
}

void RenderService::drawTexture(SDL_Texture* texture, const SDL_Rect* source, float x, float y,
                                float w, float h, Color color, bool flipX) {
    if (!texture) return;
    batch_->flush();
    SDL_Color c = toSdlColor(color);
    if (c.a == 0) return;
    // These settings stay on the texture after the call, so both are set each time and no earlier
    // tint carries over. Batched quads are unaffected by them.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyExF(renderer_, texture, source, &dst, 0, nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ++stats_.drawCalls;
}

bool RenderService::screenshot(const std::filesystem::path& file) {
    // A presented back buffer is undefined, so a window redraws; a surface keeps its pixels.
    if (!drewLastFrame_ || !config_.headless) {
        if (Scene* s = runtime_.scene()) draw(*s);
    }
    const int w = width(), h = height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        runtime_.log().error(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    // Encoded in memory and written in one go, so a full disk is an error and never a cut
    // file.
    std::string png;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (ok) {
        SDL_RWops* out = openStringWriter(png);
        // The final argument makes SDL_image close the stream, which frees the writer; png keeps
        // the bytes.
        ok = out && IMG_SavePNG_RW(shot, out, 1) == 0;
    }
    if (!ok) runtime_.log().error("screenshot " + file.string() + ": " + SDL_GetError());
    // Reached only with a complete image in memory; a failed write is logged and turns the result
    // to false.
    if (ok) {
        try {
            writeFileAtomically(file, png);
        } catch (const FileWriteError& e) {
            runtime_.log().error(std::string("screenshot: ") + e.what());
            ok = false;
        }
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace gh
