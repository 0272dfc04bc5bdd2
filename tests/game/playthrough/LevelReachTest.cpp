// Every place a level asks the player to stand on can be reached with the jumps the level
// grants: a single jump from the start, and a double jump from wherever its pickup lies. The
// jump is worked out from the player's own values (jump speed, gravity scale, the project's
// gravity, running speed), so a change to any of them that strands a plank fails here. And
// every gap in the ground has a kill zone below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/tiles/TileMapData.h"
#include "engine/tiles/Tilemap.h"
#include "game/enemies/Slammer.h"
#include "game/mechanisms/Destroy.h"
#include "game/mechanisms/MovingPlatform.h"
#include "game/player/PlayerController.h"
#include "tests/support/game/GameTestRuntime.h"

using namespace gh;

namespace reach {

// A stretch of floor the player can stand on: x0..x1 at height top.
struct Span {
    float x0, x1, top;
    bool plank;        // one-way: a jump from below passes through it
    std::string what;  // for messages
    int group = -1;    // spans of one moving platform share a group
};

struct Jump {
    float speed, g, run;  // jump speed, gravity, running speed
    float height() const { return speed * speed / (2 * g); }
    // Seconds in the air until the feet come down to `rise` above the take-off.
    float airTime(float rise, bool doubleJump) const {
        if (!doubleJump) {
            const float d = speed * speed - 2 * g * rise;
            return d < 0 ? -1 : (speed + std::sqrt(d)) / g;
        }
        // The second jump at the top of the first.
        const float d = speed * speed + 2 * g * (height() - rise);
        return d < 0 ? -1 : speed / g + (speed + std::sqrt(d)) / g;
    }
};

// Room kept on every jump so that no route depends on a pixel-perfect press.
constexpr float kHeightMargin = 0.3f;
constexpr float kReachShare = 0.85f;

bool canJump(const Jump& j, const Span& from, const Span& to, bool doubleJump) {
    const float rise = to.top - from.top;
    const float most = (doubleJump ? 2 : 1) * j.height() - kHeightMargin;
    if (rise > most) return false;
    const float gap = std::max({0.0f, to.x0 - from.x1, from.x0 - to.x1});
    if (gap == 0) return true;
    const float t = j.airTime(rise, doubleJump);
    return t > 0 && gap <= kReachShare * j.run * t;
}

struct Level {
    gemhop::test::GameTestRuntime rt;
    std::vector<Span> spans;
    std::vector<std::vector<float>> solidTops;  // per map column, the tops of its solid cells
    float mapX = 0;

    explicit Level(const std::string& name) {
        rt.loadContentScene(name);
        readTiles(rt.object("ground"));
        readMovers();
        readStones();
        readSlabs();
    }

    void readTiles(const SceneObject& ground) {
        const Tilemap& tilemap = *ground.getComponent<Tilemap>();
        const TileMapData& map = *tilemap.map();
        const TileLayer& layer = *tilemap.tileLayer();
        const Vec2 at = ground.position().xy();
        mapX = at.x + tilemap.cellCorner(layer, 0, 0).x;
        solidTops.assign(static_cast<size_t>(layer.width), {});
        auto oneway = [&](const TileCell& c) {
            const nlohmann::json* p = map.tileProperty(c.gid, "oneway");
            return p && p->is_boolean() && p->get<bool>();
        };
        for (int row = 0; row < layer.height; ++row) {
            for (int col = 0; col < layer.width; ++col) {
                const TileCell& c = layer.at(col, row);
                if (c.empty()) continue;
                const Vec2 corner = at + tilemap.cellCorner(layer, col, row);
                float top = corner.y + 1;
                if (const TileBox* b = map.tileShape(c.gid)) top -= b->y / float(map.tileHeight());
                const bool plank = oneway(c);
                if (!plank) solidTops[static_cast<size_t>(col)].push_back(top);
                const bool open =
                    row == 0 || layer.at(col, row - 1).empty() || oneway(layer.at(col, row - 1));
                if (!open) continue;
                Span* last = spans.empty() ? nullptr : &spans.back();
                if (last && last->group < 0 && last->plank == plank && last->top == top &&
                    last->x1 == corner.x)
                    last->x1 = corner.x + 1;
                else
                    spans.push_back({corner.x, corner.x + 1, top, plank,
                                     std::string(plank ? "plank" : "ground") + " at x " +
                                         std::to_string(int(corner.x)) + ", top " +
                                         std::to_string(top)});
            }
        }
    }

    void readMovers() {
        int group = 0;
        for (const gemhop::MovingPlatform* m : rt.scene().findAll<gemhop::MovingPlatform>()) {
            const SceneObject* p = m->platform.get();
            const BoxCollider* box = p->getComponent<BoxCollider>();
            for (const auto& w : m->waypoints) {
                const Vec2 c = w->position().xy() + box->offset();
                const Vec2 half = box->size() * 0.5f;
                spans.push_back({c.x - half.x, c.x + half.x, c.y + half.y, true,
                                 p->idPath() + " at " + w->idPath(), group});
            }
            ++group;
        }
    }

    // A slammer that stays down once dropped is a step where it lands: on the highest solid
    // ground under it.
    void readStones() {
        for (const gemhop::Slammer* m : rt.scene().findAll<gemhop::Slammer>()) {
            if (m->goUpAfterDrop) continue;
            const SceneObject& o = m->object();
            const BoxCollider* box = o.getComponent<BoxCollider>();
            const Vec2 c = o.position().xy() + box->offset();
            const Vec2 half = box->size() * 0.5f;
            float floor = -1e9f;
            for (int col = int(std::floor(c.x - half.x - mapX));
                 col < int(std::ceil(c.x + half.x - mapX)); ++col) {
                if (col < 0 || col >= int(solidTops.size())) continue;
                for (float top : solidTops[static_cast<size_t>(col)])
                    if (top <= c.y - half.y + 1e-3f) floor = std::max(floor, top);
            }
            spans.push_back(
                {c.x - half.x, c.x + half.x, floor + 2 * half.y, false, o.idPath() + " landed"});
        }
    }

    // A solid block that breaks away when it is told to (an ice bridge's slab) is floor until
    // then.
    void readSlabs() {
        for (const gemhop::Destroy* d : rt.scene().findAll<gemhop::Destroy>()) {
            const SceneObject& o = d->object();
            const BoxCollider* box = o.getComponent<BoxCollider>();
            if (!box || box->isTrigger() || !o.getComponent<RigidBody>()) continue;
            const Vec2 c = o.position().xy() + box->offset();
            const Vec2 half = box->size() * 0.5f;
            spans.push_back({c.x - half.x, c.x + half.x, c.y + half.y, false, o.idPath()});
        }
    }

    // The top of a wall closing the map at either end, which nobody is meant to stand on.
    bool boundary(const Span& s) const {
        return !s.plank && s.group < 0 && (s.x0 <= mapX || s.x1 >= mapX + float(solidTops.size()));
    }

    // No solid ground stands above both ends between two spans (a wall in the way).
    bool clear(const Span& a, const Span& b) const {
        const float lo = std::min(a.x1, b.x1), hi = std::max(a.x0, b.x0);
        const float ceiling = std::max(a.top, b.top);
        for (int col = int(std::floor(lo - mapX)); col < int(std::ceil(hi - mapX)); ++col) {
            if (col < 0 || col >= int(solidTops.size())) continue;
            const float x = mapX + col + 0.5f;
            if (x <= lo || x >= hi) continue;
            for (float top : solidTops[static_cast<size_t>(col)])
                if (top > ceiling + 1e-3f) return false;
        }
        return true;
    }

    Jump jump() {
        const SceneObject& player = rt.object("player");
        const auto& pc = *player.getComponent<gemhop::PlayerController>();
        const float g = std::fabs(rt.scene().system<PhysicsWorld>().gravity().y) *
                        player.getComponent<RigidBody>()->gravityScale();
        return {pc._jumpSpeed, g, pc._horizontalSpeed};
    }

    // The spans reached from `start`: first with the single jump; then, if a span in
    // `grants` was among them, again from all of them with the double jump.
    std::vector<bool> reach(size_t start, const std::vector<size_t>& grants, const Jump& j,
                            bool* doubleJump) const {
        std::vector<bool> seen(spans.size(), false);
        seen[start] = true;
        *doubleJump = false;
        for (int phase = 0; phase < 2; ++phase) {
            std::vector<size_t> todo;
            for (size_t i = 0; i < spans.size(); ++i)
                if (seen[i]) todo.push_back(i);
            while (!todo.empty()) {
                const size_t a = todo.back();
                todo.pop_back();
                for (size_t b = 0; b < spans.size(); ++b) {
                    if (seen[b]) continue;
                    const bool ride = spans[a].group >= 0 && spans[a].group == spans[b].group;
                    if (ride || (canJump(j, spans[a], spans[b], *doubleJump) &&
                                 clear(spans[a], spans[b]))) {
                        seen[b] = true;
                        todo.push_back(b);
                    }
                }
            }
            *doubleJump = std::any_of(grants.begin(), grants.end(),
                                      [&](size_t g) { return g < seen.size() && seen[g]; });
            if (!*doubleJump) break;
        }
        return seen;
    }

    // The highest span under a point that the point could stand on or hover over.
    size_t spanUnder(Vec2 p) const {
        size_t best = spans.size();
        for (size_t i = 0; i < spans.size(); ++i) {
            const Span& s = spans[i];
            if (p.x < s.x0 || p.x > s.x1 || s.top > p.y + 0.05f) continue;
            if (best == spans.size() || s.top > spans[best].top) best = i;
        }
        return best;
    }
};

}  // namespace reach

using reach::Jump;
using reach::kHeightMargin;
using reach::kReachShare;
using reach::Level;
using reach::Span;

TEST(LevelReach, TheJumpIsWhatThePlayerValuesGive) {
    Level l("Level1");
    const Jump j = l.jump();
    // 12 up under three times 9.81: about 2.45 high, 0.82 s in the air, 5.7 along.
    EXPECT_NEAR(j.height(), 2.446f, 0.01f);
    EXPECT_NEAR(j.airTime(0, false) * j.run, 5.71f, 0.02f);
    EXPECT_NEAR(j.airTime(0, true), 0.408f + 0.408f + 0.577f, 0.01f);
}

namespace reach {

// The objects of a scene carrying a component of that registered type.
std::vector<const SceneObject*> withComponent(Scene& scene, const std::string& type) {
    std::vector<const SceneObject*> out;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (c->typeName() == type) {
                out.push_back(o.get());
                break;
            }
    return out;
}

}  // namespace reach

using reach::withComponent;

class LevelReachEach : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelReachEach, EveryFloorPickupAndTheExitCanBeReached) {
    Level l(GetParam());
    const Jump j = l.jump();
    const size_t start = l.spanUnder(l.rt.object("player").position().xy());
    ASSERT_LT(start, l.spans.size()) << "the player starts on the ground";
    std::vector<size_t> grants;
    for (const SceneObject* o : withComponent(l.rt.scene(), "PickupDoubleJump"))
        grants.push_back(l.spanUnder(o->position().xy()));
    bool doubleJump = false;
    const std::vector<bool> seen = l.reach(start, grants, j, &doubleJump);
    EXPECT_EQ(doubleJump, !grants.empty()) << "each double-jump pickup stands where it is reached";
    for (size_t i = 0; i < l.spans.size(); ++i)
        EXPECT_TRUE(seen[i] || l.boundary(l.spans[i])) << l.spans[i].what << " cannot be reached";

    // A pickup is in reach when the body (1.2 high) can touch it from a reached floor: above
    // the floor within the jump, or over a gap within half a jump's length of its edge.
    const float most = (doubleJump ? 2 : 1) * j.height() - kHeightMargin + 1.2f;
    const float along = 0.5f * kReachShare * j.run * j.airTime(0, doubleJump);
    for (const char* type : {"Pickup", "PickupDoubleJump", "LevelExit", "Checkpoint"}) {
        for (const SceneObject* o : withComponent(l.rt.scene(), type)) {
            const Vec2 p = o->position().xy();
            bool ok = false;
            for (size_t i = 0; i < l.spans.size() && !ok; ++i) {
                const Span& s = l.spans[i];
                const float d = std::max({0.0f, s.x0 - p.x, p.x - s.x1});
                ok = seen[i] && p.y >= s.top - 0.5f && p.y - s.top <= most && d <= along;
            }
            EXPECT_TRUE(ok) << type << " " << o->idPath() << " at " << p.x << ", " << p.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReachEach,
                         ::testing::Values("Level1", "Level2", "Level3", "Level5"));

// A fall into any gap of the ground ends in a kill zone, below every floor, rather than in an
// endless drop; this needs no model of the jump, so it covers the levels the reach check cannot.
class LevelPits : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelPits, EveryPitHasAKillZoneBelowIt) {
    Level l(GetParam());
    std::vector<std::pair<Vec2, Vec2>> zones;  // lower-left, upper-right
    for (const SceneObject* o : withComponent(l.rt.scene(), "KillPlayer")) {
        const BoxCollider* box = o->getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << o->idPath();
        const Vec2 c = o->position().xy() + box->offset(), half = box->size() * 0.5f;
        zones.push_back({c - half, c + half});
    }
    float lowestFloor = 1e9f;
    for (const Span& s : l.spans) lowestFloor = std::min(lowestFloor, s.top);
    for (const auto& z : zones) EXPECT_LT(z.second.y, lowestFloor) << "kills below every floor";
    int pits = 0;
    for (size_t col = 0; col < l.solidTops.size(); ++col) {
        if (!l.solidTops[col].empty()) continue;
        ++pits;
        const float x0 = l.mapX + float(col), x1 = x0 + 1;
        const bool covered = std::any_of(zones.begin(), zones.end(), [&](const auto& z) {
            return z.first.x <= x0 && z.second.x >= x1;
        });
        EXPECT_TRUE(covered) << "no kill zone below the gap at x " << x0;
    }
    EXPECT_GT(pits, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPits,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5",
                                           "BossLevel"));
