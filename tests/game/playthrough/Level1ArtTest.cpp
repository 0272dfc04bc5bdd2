// Each level against its built art: what the player bumps into is what is drawn (the colliders
// of the moving platforms and the ground's tiles against their opaque pixels), and the art
// fills every view of the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/TilemapCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tiles/TileMapData.h"
#include "engine/tiles/Tilemap.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraZoomArea.h"
#include "game/mechanisms/MovingPlatform.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;

namespace {

// An axis-aligned rectangle; empty while lo > hi.
struct Bounds {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool empty() const { return lo.x > hi.x; }
    void add(Bounds b) {
        if (b.empty()) return;
        lo = {std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y)};
        hi = {std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y)};
    }
};

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "[" << b.lo.x << ", " << b.lo.y << "] .. [" << b.hi.x << ", " << b.hi.y << "]";
}

void expectSame(const Bounds& a, const Bounds& b, const std::string& what) {
    constexpr float eps = 1e-4f;
    EXPECT_TRUE(std::fabs(a.lo.x - b.lo.x) < eps && std::fabs(a.lo.y - b.lo.y) < eps &&
                std::fabs(a.hi.x - b.hi.x) < eps && std::fabs(a.hi.y - b.hi.y) < eps)
        << what << ": collider " << a << ", drawn " << b;
}

// The sheets of the built content, decoded once.
class Images {
  public:
    struct Image {
        int w = 0, h = 0;
        std::shared_ptr<unsigned char> px;
        bool opaque(int x, int y) const { return px.get()[(y * w + x) * 4 + 3] > 0; }
    };
    const Image& get(const std::string& contentPath) {
        auto it = images_.find(contentPath);
        if (it != images_.end()) return it->second;
        const std::string file =
            (std::filesystem::path(GEMHOP_BUILT_CONTENT) / contentPath).string();
        Image img;
        int channels = 0;
        img.px.reset(stbi_load(file.c_str(), &img.w, &img.h, &channels, 4), stbi_image_free);
        if (!img.px) throw std::runtime_error("cannot read " + file);
        return images_[contentPath] = img;
    }
    // The opaque pixels of a rectangle of an image, as fractions of it from its bottom-left.
    Bounds opaque(const std::string& path, int x0, int y0, int w, int h) {
        const Image& img = get(path);
        Bounds b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (img.opaque(x0 + x, y0 + y))
                    b.add({{float(x) / w, float(h - 1 - y) / h},
                           {float(x + 1) / w, float(h - y) / h}});
        return b;
    }

  private:
    std::map<std::string, Image> images_;
};

}  // namespace

class LevelArt : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelArt, PlatformCollidersCoverExactlyTheirDrawnPixels) {
    gemhop::test::GameTestRuntime rt;
    rt.loadContentScene(GetParam());
    Images images;
    int checked = 0;
    for (const auto& o : rt.scene().objects()) {
        const BoxCollider* box = o->getComponent<BoxCollider>();
        if (!box || box->isTrigger()) continue;
        Bounds drawn;
        for (const SceneObject* child : o->children()) {
            const SpriteRenderer* r = child->getComponent<SpriteRenderer>();
            if (!r || !r->sprite) continue;
            const Sprite& s = *r->sprite;
            const Bounds f = images.opaque(s.image, s.x, s.y, s.w, s.h);
            const Vec2 size = s.worldSize(), p = child->position().xy();
            const Vec2 origin = p - Vec2{s.pivot.x * size.x, s.pivot.y * size.y};
            drawn.add({origin + Vec2{f.lo.x * size.x, f.lo.y * size.y},
                       origin + Vec2{f.hi.x * size.x, f.hi.y * size.y}});
        }
        if (drawn.empty()) continue;
        const Vec2 c = o->position().xy() + box->offset(), half = box->size() * 0.5f;
        expectSame({c - half, c + half}, drawn, o->idPath());
        ++checked;
    }
    EXPECT_EQ(checked, int(rt.scene().findAll<gemhop::MovingPlatform>().size()))
        << "every moving platform";
}

TEST_P(LevelArt, EachGroundTileCollidesWhereItIsDrawn) {
    gemhop::test::GameTestRuntime rt;
    rt.loadContentScene(GetParam());
    const Tilemap& tilemap = *rt.object("ground").getComponent<Tilemap>();
    const TileMapData& map = *tilemap.map();
    const TileLayer& layer = *rt.object("ground").getComponent<TilemapCollider>()->tileLayer();
    std::set<uint32_t> gids;
    for (const TileCell& c : layer.cells)
        if (!c.empty()) gids.insert(c.gid);
    ASSERT_FALSE(gids.empty());
    Images images;
    for (uint32_t gid : gids) {
        TileSource src;
        ASSERT_TRUE(map.source(TileCell{gid, 0}, src));
        const Bounds drawn = images.opaque(src.tileset->image, src.x, src.y, src.width, src.height);
        // The collision rectangle as fractions of the tile, from its bottom-left.
        Bounds solid{{0, 0}, {1, 1}};
        if (const TileBox* b = map.tileShape(gid)) {
            const float w = float(src.width), h = float(src.height);
            solid = {{b->x / w, 1 - (b->y + b->height) / h}, {(b->x + b->width) / w, 1 - b->y / h}};
        }
        expectSame(solid, drawn, "tile " + std::to_string(gid - src.tileset->firstGid));
    }
}

// The level's camera stays within its height band and zooms out to at most the largest size of
// its zoom areas; wherever it is, the sky picture reaches above the view and the ground's map
// below it, so the camera's plain background never shows as a band.
TEST_P(LevelArt, TheSkyAndTheGroundFillEveryViewTheCameraCanHave) {
    gemhop::test::GameTestRuntime rt;
    rt.loadContentScene(GetParam());
    const auto& controller = *rt.object("camera").getComponent<gemhop::CameraController>();
    float size = rt.object("camera").getComponent<Camera>()->orthographicSize;
    for (const gemhop::CameraZoomArea* zoom : rt.scene().findAll<gemhop::CameraZoomArea>())
        size = std::max(size, zoom->zoomValue);

    Vec2 sky[4];
    ASSERT_TRUE(rt.object("bgFar").getComponent<SpriteRenderer>()->worldCorners(sky));
    const float skyTop = std::max({sky[0].y, sky[1].y, sky[2].y, sky[3].y});
    const float skyLeft = std::min({sky[0].x, sky[1].x, sky[2].x, sky[3].x});
    const SceneObject& ground = rt.object("ground");
    const Tilemap& tilemap = *ground.getComponent<Tilemap>();
    const TileLayer& layer = *tilemap.tileLayer();
    const float groundBottom =
        ground.position().y + tilemap.cellCorner(layer, 0, layer.height - 1).y;

    EXPECT_GE(skyTop, controller.maxHeight + size) << "sky above the highest, widest view";
    EXPECT_LE(groundBottom, controller.minHeight - size) << "ground below the lowest view";
    // The sky follows the camera sideways; a 20:9 phone is the widest screen it must fill.
    EXPECT_LE(skyLeft - rt.object("camera").position().x, -size * 20 / 9);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelArt, ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "BossLevel"));
