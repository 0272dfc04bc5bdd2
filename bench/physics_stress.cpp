// A physics stress scene stepped through the runtime, and the same world in plain Box2D, so
// the runtime's share reads as a ratio: 300 dynamic bodies falling through 100 triggers onto
// a tile-map ground.
//
//   Episode: a fresh scene, then 2 s of frames at 60 fps (100 steps) while everything falls,
//            passes the triggers and piles up.
//   Settled: one frame of a scene whose bodies have come to rest (mostly asleep).
//   Sleeping: one frame of 100 boxes asleep on a floor, where the runtime should add nothing.
//   Teardown: replacing a scene whose tile map is a checkerboard (a rectangle per cell).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TilemapCollider.h"

namespace {

// One cell is one world unit. With the ground at x -80 the map spans x -80 to 80, and its rows run
// down from y 0 to y -12.
constexpr int kMapWidth = 160, kMapHeight = 12;
constexpr int kBodyColumns = 30, kBodyRows = 10;  // 300 dynamic bodies
constexpr int kTriggerColumns = 50;               // x 2 rows = 100 triggers
constexpr int kEpisodeFrames = 120;
constexpr float kFrame = 1.0f / 60.0f;

// Row 9 has ledges every 10 cells; rows 10 and 11 are the floor.
bool solid(int col, int row) {
    // Both the map file and RawWorld ask this function, so the two grounds have the same cells.
    // Columns 0 to 2, 10 to 12 and so on carry a ledge whose top is at y -9, one unit above the
    // floor.
    return row >= 10 || (row == 9 && col % 10 < 3);
}

struct Placement {
    float x, y;
    bool circle;
};
// Start positions shared by the scene text and RawWorld, from (-60, 2) to (58.7, 15.5). Each row
// is shifted 0.3 so that bodies do not fall exactly onto the ones below, and the 1.5 between rows
// leaves the 0.8 high shapes apart at the start. Circles and boxes alternate like a chessboard.
std::vector<Placement> bodies() {
    std::vector<Placement> out;
    for (int r = 0; r < kBodyRows; ++r)
        for (int c = 0; c < kBodyColumns; ++c)
            out.push_back({-60.0f + 4.0f * c + 0.3f * r, 2.0f + 1.5f * r, (r + c) % 2 == 1});
    return out;
}
// Two rows at y -5 and y -7, between the lowest bodies and the ledges, 3 apart from x -75 to 72.
// The circle flag is not read for these: both sides build boxes.
std::vector<Placement> triggers() {
    std::vector<Placement> out;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kTriggerColumns; ++c)
            out.push_back({-75.0f + 3.0f * c, -5.0f - 2.0f * r, false});
    return out;
}

const std::filesystem::path& contentDir() {
    // The function-local static runs the lambda once, on the first call, so the files exist before
    // any caller gets the path. Later calls only return it.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "gemhop-bench-physics";
        std::filesystem::create_directories(d / "maps");
        std::ofstream(d / "project.json") << R"({"layers": ["Default", "Ground", "Player"]})";
        std::ofstream(d / "maps/tiles.tsj")
            << R"({"name": "tiles", "image": "tiles.png", "imagewidth": 16, "imageheight": 16,
                   "tilewidth": 16, "tileheight": 16, "columns": 1, "tilecount": 1})";
        std::string data;
        for (int r = 0; r < kMapHeight; ++r)
            for (int c = 0; c < kMapWidth; ++c)
                data += std::string(data.empty() ? "" : ",") + (solid(c, r) ? "1" : "0");
        std::ofstream(d / "maps/ground.tmj")
            << R"({"type": "map", "orientation": "orthogonal", "width": )" << kMapWidth
            << R"(, "height": )" << kMapHeight << R"(, "tilewidth": 16, "tileheight": 16,
                  "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}],
                  "layers": [{"type": "tilelayer", "name": "Ground", "width": )"
            << kMapWidth << R"(, "height": )" << kMapHeight << R"(, "data": [)" << data << "]}]}";
        return d;
    }();
    return dir;
}

// Builds the scene from the same placements RawWorld uses. The ground comes first because every
// later object starts with its own comma. Bodies are named b0 to b299 and triggers t0 to t99, so
// restarting the counter between the loops makes no duplicate ids.
std::string sceneJson() {
    std::string s = R"({"objects": [ { "id": "ground", "layer": "Ground", "position": [-80, 0, 0],
        "components": [ { "type": "Tilemap", "map": "maps/ground.tmj" },
                        { "type": "TilemapCollider" } ] })";
    int i = 0;
    for (const Placement& p : bodies()) {
        s += R"(, { "id": "b)" + std::to_string(i++) + R"(", "layer": "Player", "position": [)" +
             std::to_string(p.x) + ", " + std::to_string(p.y) +
             R"(, 0], "components": [ { "type": "RigidBody" }, )" +
             (p.circle ? R"({ "type": "CircleCollider", "radius": 0.4 })"
                       : R"({ "type": "BoxCollider", "size": [0.8, 0.8] })") +
             " ] }";
    }
    i = 0;
    for (const Placement& p : triggers())
        s += R"(, { "id": "t)" + std::to_string(i++) + R"(", "position": [)" + std::to_string(p.x) +
             ", " + std::to_string(p.y) +
             R"(, 0], "components": [ { "type": "BoxCollider", "isTrigger": true } ] })";
    return s + "]}";
}

std::unique_ptr<gh::Runtime> makeRuntime() {
    gh::Runtime::Options o;
    o.content = contentDir();
    o.headless = true;
    auto rt = std::make_unique<gh::Runtime>(o);
    rt->log().setEcho(false);
    gh::installEngine(*rt);
    return rt;
}

void loadStress(gh::Runtime& rt) {
    // Replaces whatever scene the runtime held, so each call starts the bodies again from their
    // first positions.
    rt.replaceScene(gh::SceneLoader::loadSceneText(rt, sceneJson(), "stress.json", "Stress"));
}

constexpr int kSleepers = 100;

// The floor is 1 high and centred at y -0.5, so its top is at 0, and a 0.8 box centred at 0.4 just
// rests on it. The boxes stand 3 apart and never touch each other, so each can fall asleep by
// itself.
std::string sleepingJson() {
    std::string s = R"({"objects": [ { "id": "floor", "layer": "Ground", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "size": [400, 1] } ] })";
    for (int i = 0; i < kSleepers; ++i)
        s += R"(, { "id": "s)" + std::to_string(i) + R"(", "layer": "Player", "position": [)" +
             std::to_string(-150.0f + 3.0f * i) +
             R"(, 0.4, 0], "components": [ { "type": "RigidBody" },
                { "type": "BoxCollider", "size": [0.8, 0.8] } ] })";
    return s + "]}";
}

// A checkerboard of side x side/2 cells: nothing merges, every cell is a rectangle.
void writeCheckerboard(int side) {
    const int w = side, h = side / 2;
    std::string data;
    // Two characters per cell, a digit and a comma, so the text never has to grow: 512 x 256 cells
    // reserve 262144 bytes.
    data.reserve(static_cast<size_t>(w) * h * 2);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            if (!data.empty()) data += ',';
            data += (r + c) % 2 ? '1' : '0';
        }
    std::ofstream(contentDir() / ("maps/checker" + std::to_string(side) + ".tmj"))
        << R"({"type": "map", "orientation": "orthogonal", "width": )" << w
        << R"(, "height": )" << h << R"(, "tilewidth": 16, "tileheight": 16,
              "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}],
              "layers": [{"type": "tilelayer", "name": "Ground", "width": )"
        << w << R"(, "height": )" << h << R"(, "data": [)" << data << "]}]}";
}

std::string checkerboardJson(int side) {
    return R"({"objects": [ { "id": "ground", "layer": "Ground",
        "components": [ { "type": "Tilemap", "map": "maps/checker)" +
           std::to_string(side) + R"(.tmj" }, { "type": "TilemapCollider" } ] } ]})";
}

// ---- the same world in plain Box2D ----

struct CountingListener : b2ContactListener {
    long events = 0;
    void BeginContact(b2Contact*) override { ++events; }
    void EndContact(b2Contact*) override { ++events; }
};

// The bodies, triggers and ground of sceneJson() built directly in Box2D. Change a size, friction
// or position on one side and the other must follow, or the ratio of the two timings loses its
// meaning.
struct RawWorld {
    b2World world{b2Vec2(0, -9.81f)};
    CountingListener listener;
    double accumulator = 0;

    RawWorld() {
        world.SetContactListener(&listener);
        gh::TileLayer layer;
        layer.width = kMapWidth;
        layer.height = kMapHeight;
        // Cells are pushed row by row, left to right, the same order as the data array of the map
        // file.
        for (int r = 0; r < kMapHeight; ++r)
            for (int c = 0; c < kMapWidth; ++c) layer.cells.push_back({solid(c, r) ? 1u : 0u, 0});
        b2BodyDef gd;
        gd.position.Set(-80, 0);
        b2Body* ground = world.CreateBody(&gd);
        // The ground is made of merged rectangles, not one box per cell. A rectangle at column 0,
        // row 10 with 160 columns and 2 rows gets half extents 80 x 1 and centre (80, -11)
        // relative to the body. Y is negated because map rows count downward while Box2D's y
        // points up.
        for (const gh::TileRect& r : gh::TilemapCollider::mergeCells(layer)) {
            b2PolygonShape box;
            box.SetAsBox(r.cols * 0.5f, r.rows * 0.5f,
                         b2Vec2(r.col + r.cols * 0.5f, -(r.row + r.rows * 0.5f)), 0);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = 0.4f;
            ground->CreateFixture(&fd);
        }
        for (const Placement& p : bodies()) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(p.x, p.y);
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape box;
            b2CircleShape circle;
            box.SetAsBox(0.4f, 0.4f);
            circle.m_radius = 0.4f;
            b2FixtureDef fd;
            // The cast gives both branches a common pointer type. CreateFixture clones the shape,
            // so these locals may go out of scope afterwards.
            fd.shape = p.circle ? static_cast<b2Shape*>(&circle) : &box;
            fd.density = 1;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            // Sets the mass to 1 whatever the shape; density 1 alone gives a 0.8 box 0.64. The
            // inertia is scaled by the same factor, 1 / 0.64 = 1.5625, and this must happen before
            // md.mass is overwritten. The whole block has to follow CreateFixture, which
            // recomputes the mass from the density.
            b2MassData md;
            b->GetMassData(&md);
            md.I *= 1.0f / md.mass;
            md.mass = 1;
            b->SetMassData(&md);
        }
        for (const Placement& p : triggers()) {
            // The body type stays at its default, static, so triggers hang in place. As sensors
            // they report contacts but push nothing.
            b2BodyDef td;
            td.position.Set(p.x, p.y);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            fd.density = 0;
            world.CreateBody(&td)->CreateFixture(&fd);
        }
    }
    // Fixed steps fed from variable frame time; what is left over waits for the next call. With a
    // step of 1/50 s, the first 1/60 s frame takes no step and the next five take one each, which
    // uses up the time exactly. The 1e-6 keeps rounding from delaying a step that is due, and the
    // step limit bounds the work of one long frame.
    void frame(float dt) {
        accumulator += dt;
        for (int steps = 0; accumulator + 1e-6 >= gh::PhysicsWorld::kStepSeconds &&
                            steps < gh::PhysicsWorld::kMaxStepsPerFrame;
             ++steps) {
            accumulator -= gh::PhysicsWorld::kStepSeconds;
            // 8 velocity and 3 position iterations. The solver's cost depends on them, so the
            // other raw steps here use the same numbers.
            world.Step(gh::PhysicsWorld::kStepSeconds, 8, 3);
        }
    }
};

// 100 boxes asleep on a floor.
struct RawSleepers {
    b2World world{b2Vec2(0, -9.81f)};
    // Lays out the same floor and boxes as sleepingJson(). The boxes are created awake, so the
    // caller has to step the world until they sleep before timing it.
    RawSleepers() {
        b2BodyDef gd;
        gd.position.Set(0, -0.5f);
        b2PolygonShape floor;
        floor.SetAsBox(200, 0.5f);
        world.CreateBody(&gd)->CreateFixture(&floor, 0);
        for (int i = 0; i < kSleepers; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(-150.0f + 3.0f * i, 0.4f);
            b2Body* b = world.CreateBody(&bd);
            b2PolygonShape box;
            box.SetAsBox(0.4f, 0.4f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
        }
    }
};

int awakeBodies(const b2World& world) {
    int awake = 0;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        awake += b->GetType() == b2_dynamicBody && b->IsAwake();
    return awake;
}

// ---- benchmarks ----

void BM_Episode_Runtime(benchmark::State& state) {
    auto rt = makeRuntime();
    for (auto _ : state) {
        state.PauseTiming();
        // Loading also replaces the scene of the previous iteration, so it stays outside the
        // timing and only the 120 frames are measured.
        loadStress(*rt);
        state.ResumeTiming();
        for (int i = 0; i < kEpisodeFrames; ++i) rt->frame(kFrame);
    }
    state.counters["bodies"] =
        static_cast<double>(rt->scene()->system<gh::PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_Episode_Runtime)->Unit(benchmark::kMillisecond);

void BM_Episode_RawBox2D(benchmark::State& state) {
    long events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that the world can be destroyed at a chosen moment. As a plain local
        // it would be torn down at the end of the loop body, with the clock running.
        auto raw = std::make_unique<RawWorld>();
        state.ResumeTiming();
        for (int i = 0; i < kEpisodeFrames; ++i) raw->frame(kFrame);
        // Overwritten in each iteration, so the counter shows one episode's events, not a sum. It
        // must be read before the world is reset.
        events = raw->listener.events;
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["contactEvents"] = static_cast<double>(events);
}
BENCHMARK(BM_Episode_RawBox2D)->Unit(benchmark::kMillisecond);

void BM_Settled_Runtime(benchmark::State& state) {
    auto rt = makeRuntime();
    loadStress(*rt);
    // 15 simulated seconds, untimed, let the pile come to rest first. The raw benchmark below
    // waits the same 900 frames.
    for (int i = 0; i < 900; ++i) rt->frame(kFrame);
    for (auto _ : state) rt->frame(kFrame);
}
BENCHMARK(BM_Settled_Runtime)->Unit(benchmark::kMicrosecond);

void BM_Settled_RawBox2D(benchmark::State& state) {
    RawWorld raw;
    for (int i = 0; i < 900; ++i) raw.frame(kFrame);
    for (auto _ : state) raw.frame(kFrame);
    // Shows how settled the pile really was: bodies still awake here were being solved during the
    // timed frames.
    state.counters["awake"] = awakeBodies(raw.world);
}
BENCHMARK(BM_Settled_RawBox2D)->Unit(benchmark::kMicrosecond);

// A frame of 60 fps has one step in most frames and none in some; 50 frames hold 50 steps
// either way, so both sides are timed over the same second of simulated time.
void BM_Sleeping_Runtime(benchmark::State& state) {
    auto rt = makeRuntime();
    rt->replaceScene(gh::SceneLoader::loadSceneText(*rt, sleepingJson(), "sleep.json", "Sleep"));
    // 5 s of simulated time, well past the half second of stillness Box2D wants before it puts a
    // body to sleep.
    for (int i = 0; i < 300; ++i) rt->frame(kFrame);
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) rt->frame(gh::PhysicsWorld::kStepSeconds);
}
BENCHMARK(BM_Sleeping_Runtime)->Unit(benchmark::kMicrosecond);

void BM_Sleeping_RawBox2D(benchmark::State& state) {
    RawSleepers raw;
    for (int i = 0; i < 300; ++i) raw.world.Step(gh::PhysicsWorld::kStepSeconds, 8, 3);
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) raw.world.Step(gh::PhysicsWorld::kStepSeconds, 8, 3);
    // Expected to be 0. Any other value means the timing included boxes that were still being
    // solved.
    state.counters["awake"] = awakeBodies(raw.world);
}
BENCHMARK(BM_Sleeping_RawBox2D)->Unit(benchmark::kMicrosecond);

// Scene changes away from a large tile map: the loading is not timed, the teardown is.
void BM_Teardown_Checkerboard(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    // Written once, ahead of the loop, since every iteration loads the same map file.
    writeCheckerboard(side);
    auto rt = makeRuntime();
    for (auto _ : state) {
        state.PauseTiming();
        rt->replaceScene(gh::SceneLoader::loadSceneText(*rt, checkerboardJson(side),
                                                        "checker.json", "Checker"));
        rt->frame(gh::PhysicsWorld::kStepSeconds);  // a step: the level as it is in play
        // The replacement is made while the clock is stopped, so the timed call below covers the
        // swap and not the creation of the empty scene.
        auto empty = rt->newScene("Empty");
        state.ResumeTiming();
        rt->replaceScene(std::move(empty));
    }
    // Half of side x side/2 cells are solid and none share an edge: side 64 gives 2048 cells and
    // 1024 rectangles.
    state.counters["rects"] = side * side / 4;
}
// The sides give 1024, 16384 and 65536 rectangles, so the times show how teardown grows with the
// size of the map.
BENCHMARK(BM_Teardown_Checkerboard)->Arg(64)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
