#include "engine/physics/TilemapCollider.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

void TilemapCollider::registerType(Registry& registry) {
    auto b = registry.component<TilemapCollider>("TilemapCollider");
    commonFields(b).field("layer", &TilemapCollider::layer_).validate([](const TilemapCollider& c) {
        const Tilemap* t = c.object().getComponent<Tilemap>();
        if (!t) return std::string("needs a Tilemap on the same object");
        if (!t->map()) return std::string();
        const TileLayer* layer = c.tileLayer();
        if (!layer)
            return "layer \"" + c.layer_ + "\": " + t->mapPath() +
                   " has no such tile layer (it has " + t->map()->layerNames() + ")";
        if (layer->width <= 0 || layer->height <= 0) return std::string();
        // The whole layer as one shape: no rectangle of it reaches farther.
        const Vec2 lo = t->cellCorner(*layer, 0, layer->height - 1);
        const Vec2 hi = t->cellCorner(*layer, layer->width - 1, 0) + t->tileSize();
        ColliderShape whole;
        whole.halfSize = {std::fabs(hi.x - lo.x) * 0.5f, std::fabs(hi.y - lo.y) * 0.5f};
        whole.center = (lo + hi) * 0.5f + c.offset();
        return c.limitProblem({whole});
    });
}

const TileLayer* TilemapCollider::tileLayer() const {
    const Tilemap* t = object().getComponent<Tilemap>();
    if (!t || !t->map()) return nullptr;
    return layer_.empty() ? t->tileLayer() : t->map()->layer(layer_);
}

std::vector<TileRect> TilemapCollider::mergeCells(const TileLayer& layer) {
    std::vector<TileRect> done;
    // Rectangles still growing downwards, by their run [col, col + cols).
    std::map<std::pair<int, int>, TileRect> open, next;
    for (int row = 0; row < layer.height; ++row) {
        next.clear();
        for (int col = 0; col < layer.width;) {
            if (layer.at(col, row).empty()) {
                ++col;
                continue;
            }
            int end = col;
            while (end < layer.width && !layer.at(end, row).empty()) ++end;
            const std::pair<int, int> run{col, end - col};
            if (auto it = open.find(run); it != open.end()) {
                TileRect r = it->second;
                ++r.rows;
                next[run] = r;
                open.erase(it);
            } else {
                next[run] = TileRect{col, row, end - col, 1};
            }
            col = end;
        }
        for (auto& [run, r] : open) done.push_back(r);
        std::swap(open, next);
    }
    for (auto& [run, r] : open) done.push_back(r);
    std::sort(done.begin(), done.end(), [](const TileRect& a, const TileRect& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return done;
}

void TilemapCollider::onEnable() {
    rects_.clear();
    cache_.clear();
    // Scenes from data are checked when they load; one put together in code may lack a map.
    const Tilemap* tilemap = object().getComponent<Tilemap>();
    const TileLayer* layer = tileLayer();
    if (!layer)
        log().error("TilemapCollider on '" + object().idPath() +
                    "' has no tile layer to build from (needs a Tilemap with a map)");
    if (layer) {
        rects_ = mergeCells(*layer);
        const Vec2 size = tilemap->tileSize();
        for (const TileRect& r : rects_) {
            const Vec2 corner = tilemap->cellCorner(*layer, r.col, r.row + r.rows - 1);
            ColliderShape s;
            s.kind = ColliderShape::Box;
            s.halfSize = {size.x * static_cast<float>(r.cols) * 0.5f,
                          size.y * static_cast<float>(r.rows) * 0.5f};
            s.center = Vec2{corner.x + s.halfSize.x, corner.y + s.halfSize.y} + offset();
            cache_.push_back(s);
        }
    }
    Collider::onEnable();
}

void TilemapCollider::shapes(std::vector<ColliderShape>& out) const {
    out.insert(out.end(), cache_.begin(), cache_.end());
}

}  // namespace gh
