/*
 * Turns a tile layer into collision boxes when the component is enabled. Cells whose tile fills
 * only part of the cell become boxes first and are blanked in a copy of the layer; mergeCells then
 * joins what is left into large rectangles. Both kinds end up in cache_, which shapes() hands out,
 * so later changes to the tiles show only after another enable. Data is checked separately by the
 * validator set up in registerType.
 */
#include "engine/physics/TilemapCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tiles/Tilemap.h"

namespace gh {

void TilemapCollider::registerType(Registry& registry) {
    auto b = registry.component<TilemapCollider>("TilemapCollider");
    // An empty string means no problem. A missing map or an empty layer passes, since there is
    // nothing to measure.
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
        // Rows count downwards while y grows upwards, and cellCorner gives a cell's lower left
        // corner. For 10 by 4 unit cells whose bottom left is at the origin, lo is (0, 0) and hi
        // is (9, 3) + (1, 1) = (10, 4), giving a half size of (5, 2).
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

// Sweeps the rows from the top, keeping the rectangles that reach the previous row in open. With
// two rows filled in columns 0 to 1 and a third in columns 0 to 2, the first two merge into {0, 0,
// 2, 2} and the wider third starts its own {0, 2, 3, 1}.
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
                // Taking continued rectangles out leaves in open just those that this row did not
                // extend; they are finished after the row.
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
    // Rectangles finish in an order that depends on their height. No two share a top left cell, so
    // this sort gives one fixed order.
    std::sort(done.begin(), done.end(), [](const TileRect& a, const TileRect& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return done;
}

namespace {

// A tile's collision rectangle as fractions of its cell (x right, y down from the top), flips
// of the cell applied; nullopt when it covers the whole cell.
std::optional<std::array<float, 4>> cellFraction(const TileMapData& map, const TileCell& cell) {
    const TileBox* box = map.tileShape(cell.gid);
    const Tileset* ts = map.tilesetOf(cell.gid);
    // A tile without a collision rectangle counts as filling its cell.
    if (!box || !ts) return std::nullopt;
    const float w = static_cast<float>(ts->tileWidth), h = static_cast<float>(ts->tileHeight);
    float x0 = box->x / w, y0 = box->y / h, x1 = (box->x + box->width) / w,
          y1 = (box->y + box->height) / h;
    // The diagonal flip swaps the axes and must come before the other two. A top half (0, 0, 1,
    // 0.5) becomes the left half (0, 0, 0.5, 1), and a horizontal flip then makes it the right
    // half (0.5, 0, 1, 1); in the other order it would end up on the left.
    if (cell.flips & kTileFlipDiagonal) std::swap(x0, y0), std::swap(x1, y1);
    // Mirroring also exchanges the two ends, which keeps x0 at or below x1. The pair is built from
    // the old values before either is assigned.
    if (cell.flips & kTileFlipHorizontal) std::tie(x0, x1) = std::pair{1 - x1, 1 - x0};
    if (cell.flips & kTileFlipVertical) std::tie(y0, y1) = std::pair{1 - y1, 1 - y0};
    x0 = std::clamp(x0, 0.0f, 1.0f), x1 = std::clamp(x1, 0.0f, 1.0f);
    y0 = std::clamp(y0, 0.0f, 1.0f), y1 = std::clamp(y1, 0.0f, 1.0f);
    // A rectangle that covers the cell after clamping is reported as whole, so the cell can merge
    // with its neighbours in both directions.
    if (x0 <= 0 && y0 <= 0 && x1 >= 1 && y1 >= 1) return std::nullopt;
    return std::array<float, 4>{x0, y0, x1, y1};
}

}  // namespace

void TilemapCollider::onEnable() {
    // Enabling can happen repeatedly, and boxes from the last time must not pile up.
    rects_.clear();
    cache_.clear();
    // Scenes from data are checked when they load; one put together in code may lack a map.
    const Tilemap* tilemap = object().getComponent<Tilemap>();
    const TileLayer* layer = tileLayer();
    if (!layer)
        log().error("TilemapCollider on '" + object().idPath() +
                    "' has no tile layer to build from (needs a Tilemap with a map)");
    if (layer) {
        const TileMapData& map = *tilemap->map();
        const Vec2 size = tilemap->tileSize();
        // Tiles drawn over only part of their cell (planks) collide with that part alone;
        // equal parts that touch along a row join. The rest merge as whole cells.
        TileLayer whole = *layer;
        for (int row = 0; row < layer->height; ++row) {
            for (int col = 0; col < layer->width;) {
                const auto part = layer->at(col, row).empty()
                                      ? std::nullopt
                                      : cellFraction(map, layer->at(col, row));
                if (!part) {
                    ++col;
                    continue;
                }
                const auto [x0, y0, x1, y1] = *part;
                int end = col + 1;
                // Only parts that span the full cell width can join, since narrower ones would
                // leave gaps that a single box would fill.
                while (x0 <= 0 && x1 >= 1 && end < layer->width && !layer->at(end, row).empty() &&
                       cellFraction(map, layer->at(end, row)) == part)
                    ++end;
                // Blanked cells look empty to mergeCells, so they get no second, full-size box.
                for (int c = col; c < end; ++c)
                    whole.cells[static_cast<size_t>(row) * static_cast<size_t>(layer->width) +
                                static_cast<size_t>(c)] = TileCell{};
                const Vec2 corner = tilemap->cellCorner(*layer, col, row);
                ColliderShape s;
                s.kind = ColliderShape::Box;
                // Only the first and last cells can be cut, hence the whole cells between plus x1
                // - x0. Three joined planks in the top half of unit cells give (2 + 1 - 0) * 0.5 =
                // 1.5 by 0.25.
                s.halfSize = {size.x * (static_cast<float>(end - col - 1) + x1 - x0) * 0.5f,
                              size.y * (y1 - y0) * 0.5f};
                // Fractions run down from the cell's top, so the box's bottom lies 1 - y1 above
                // the corner. For those planks that is 0.5, which puts the centre at 0.75, in the
                // upper half.
                s.center = Vec2{corner.x + size.x * x0 + s.halfSize.x,
                                corner.y + size.y * (1 - y1) + s.halfSize.y} +
                           offset();
                cache_.push_back(s);
                col = end;
            }
        }
        rects_ = mergeCells(whole);
        for (const TileRect& r : rects_) {
            // The lowest row holds the rectangle's lower left corner: one starting at row 1 with 2
            // rows is placed from row 2.
            const Vec2 corner = tilemap->cellCorner(*layer, r.col, r.row + r.rows - 1);
            ColliderShape s;
            s.kind = ColliderShape::Box;
            s.halfSize = {size.x * static_cast<float>(r.cols) * 0.5f,
                          size.y * static_cast<float>(r.rows) * 0.5f};
            s.center = Vec2{corner.x + s.halfSize.x, corner.y + s.halfSize.y} + offset();
            cache_.push_back(s);
        }
    }
    // Comes last so that cache_ is filled before the base class can ask shapes() for it. Without a
    // layer the component is still enabled, with no boxes.
    Collider::onEnable();
}

void TilemapCollider::shapes(std::vector<ColliderShape>& out) const {
    // Appends, leaving whatever the caller already has in out.
    out.insert(out.end(), cache_.begin(), cache_.end());
}

}  // namespace gh
