// The frame budget on real content: every shipped level and a crowded stress level, headless,
// after a new game, with the player standing at the start.
//
//   Load/<level>:      loading the scene (replacing the one before).
//   Frame/<level>:     one frame of 60 fps without drawing: input, hooks, physics, routines,
//                      cameras, widgets. Counters give the level's size.
//   Drawn/<level>:     the same frame drawn by SDL's software renderer into the headless
//                      1280x720 surface (no window, no video driver).
//   RawBox2D/<level>:  the Box2D steps the runtime took in that frame, in a bare b2World holding
//                      copies of the level's bodies and fixtures with the same layer filter and
//                      a contact listener; before each frame the copies take the runtime's
//                      poses, velocities and sleep, so both worlds move alike. Only the steps
//                      are timed (manual time), so Frame / RawBox2D is the runtime's cost over
//                      the physics it needs.
//   Play/<level>:      the level played by its input script (content/scripts) from its first
//                      frame to its exit; the time is the mean frame of the run, the 99th
//                      percentile a counter. PlayRawBox2D/<level>: the raw steps of the same run.
//
// Stress is Level1's map laid five times end to end with 200 walkers, 100 flyers, 300 gems and
// 40 hearts placed on it from the shipped templates; a few of each stand in view of the player
// at the start, the rest off screen. It is written to a copy of the built content in the
// temporary folder, removed at the end.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/GameRuntime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderService.h"
#include "game/GameTypes.h"
#include "game/core/LevelRecords.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmFrames = 120;  // past the first frames' set-up and the opening fade
constexpr int kMaxPlayFrames = 60 * 300;

// The game's runtime as the program assembles it, headless, with an in-memory store after a
// new game.
struct Game : gh::GameRuntime {
    explicit Game(const fs::path& content, const fs::path& script = {})
        : gh::GameRuntime(options(content, script), gemhop::gameHooks(), setup()) {
        runtime().log().setEcho(false);
        gemhop::LevelRecords::startNewGame(store());
    }
    static gh::GameRuntime::Setup setup() {
        gh::GameRuntime::Setup s;
        s.quiet = true;
        return s;
    }
    static gh::Runtime::Options options(const fs::path& content, const fs::path& script) {
        gh::Runtime::Options o;
        o.content = content;
        o.headless = true;
        o.inputScript = script;
        return o;
    }
};

// ---- the stress level ----

constexpr int kCopies = 5;
constexpr int kWalkers = 200, kFlyers = 100, kGems = 300, kHearts = 40;

const fs::path& stressContent() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("gemhop-bench-frame-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::copy(GEMHOP_BUILT_CONTENT, d, fs::copy_options::recursive);
        return d;
    }();
    return dir;
}

json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Writes maps/stress.tmj and scenes/Stress.json into the copy of the content.
void writeStress() {
    const fs::path d = stressContent();
    json map = readJson(d / "maps/level1.tmj");
    const int w = map["width"], h = map["height"];
    std::vector<int> top(static_cast<size_t>(w * kCopies), -1);  // first solid row per column
    for (json& layer : map["layers"]) {
        if (layer["type"] != "tilelayer") continue;
        const std::vector<unsigned> cells = layer["data"];
        std::vector<unsigned> wide;
        wide.reserve(cells.size() * kCopies);
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < kCopies; ++k)
                wide.insert(wide.end(), cells.begin() + r * w, cells.begin() + (r + 1) * w);
        layer["data"] = wide;
        layer["width"] = w * kCopies;
        if (layer["name"] == "Ground")
            for (int c = 0; c < w * kCopies; ++c)
                for (int r = 0; r < h && top[c] < 0; ++r)
                    if (wide[static_cast<size_t>(r * w * kCopies + c)]) top[c] = r;
    }
    map["width"] = w * kCopies;
    std::ofstream(d / "maps/stress.tmj") << map.dump(1);

    json scene = readJson(d / "scenes/Level1.json");
    float groundY = 0;
    for (json& o : scene["objects"]) {
        if (!o.contains("components")) continue;
        for (json& c : o["components"])
            if (c["type"] == "Tilemap" && c["map"] == "maps/level1.tmj") {
                c["map"] = "maps/stress.tmj";
                groundY = o["position"][1];
            }
    }
    // Columns whose ground is level three cells either side: a walker's patrol stays on it.
    const int cols = w * kCopies;
    auto flat = [&](int c) {
        if (c < 3 || c + 3 >= cols || top[c] < 0) return false;
        for (int d = -3; d <= 3; ++d)
            if (top[c + d] != top[c]) return false;
        return true;
    };
    auto surface = [&](int c) { return groundY - static_cast<float>(top[c]); };
    auto place = [&](const char* tmpl, const std::string& id, float x, float y) {
        scene["objects"].push_back(
            {{"template", std::string("templates/") + tmpl}, {"id", id}, {"position", {x, y}}});
    };
    // The player starts at x 4: enemies keep out of its reach, pickups out of its touch.
    std::vector<int> walkerCols, gemCols;
    for (int c = 9, last = -10; c < cols; ++c)
        if (flat(c) && c - last >= 5) walkerCols.push_back(last = c);
    for (int c = 6; c < cols; ++c)
        if (top[c] >= 0) gemCols.push_back(c);
    auto spread = [](const std::vector<int>& from, int n, int i) {
        return from[static_cast<size_t>(i) * from.size() / static_cast<size_t>(n)];
    };
    // The first few of each stand in view (x 6 to 14), the rest are spread along the level.
    for (int i = 0; i < kWalkers; ++i) {
        const int c = i < 2 ? 9 + 5 * i : spread(walkerCols, kWalkers, i);
        place("enemies/walker.json", "stressWalker" + std::to_string(i), c + 0.5f,
              surface(c) + 0.05f);
    }
    for (int i = 0; i < kFlyers; ++i) {
        const float x = i < 3 ? 10.0f + 2 * i : 16.0f + (cols - 20.0f) * i / kFlyers;
        place("enemies/flyer.json", "stressFlyer" + std::to_string(i), x, 11.5f);
    }
    for (int i = 0; i < kGems; ++i) {
        const int c = i < 8 ? 6 + i : spread(gemCols, kGems, i);
        place("level/gem.json", "stressGem" + std::to_string(i), c + 0.5f, surface(c) + 2.6f);
    }
    for (int i = 0; i < kHearts; ++i) {
        const int c = spread(gemCols, kHearts, i) + 1;
        place("level/heart.json", "stressHeart" + std::to_string(i), c + 0.5f,
              surface(c - 1) + 3.7f);
    }
    std::ofstream(d / "scenes/Stress.json") << scene.dump(1);
}

// ---- the same world in bare Box2D ----

// Copies of a runtime world's bodies, kept in step with them frame by frame.
class RawMirror {
  public:
    explicit RawMirror(const gh::PhysicsWorld& source)
        : source_(source), world_(source.box2dWorld().GetGravity()), filter_(source) {
        world_.SetContactListener(&listener_);
        world_.SetContactFilter(&filter_);
        sync();
    }

    // The copies take the runtime bodies' state; bodies made or destroyed since are followed.
    void sync() {
        std::unordered_map<const b2Body*, b2Body*> next;
        for (const b2Body* src = source_.box2dWorld().GetBodyList(); src; src = src->GetNext()) {
            if (auto it = copies_.find(src); it != copies_.end()) {
                b2Body* copy = it->second;
                copies_.erase(it);
                // A changed body type, activity or set of fixtures takes a new copy.
                if (fixtureCount(*copy) == fixtureCount(*src) &&
                    copy->GetType() == src->GetType() && copy->IsEnabled() == src->IsEnabled()) {
                    follow(*src, *copy);
                    next[src] = copy;
                    continue;
                }
                world_.DestroyBody(copy);
            }
            next[src] = clone(*src);
        }
        for (auto& [src, copy] : copies_) world_.DestroyBody(copy);
        copies_ = std::move(next);
    }

    // The steps, timed.
    double step(uint64_t steps) {
        const auto t0 = std::chrono::steady_clock::now();
        for (uint64_t i = 0; i < steps; ++i) world_.Step(gh::PhysicsWorld::kStepSeconds, 8, 3);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

  private:
    struct Listener : b2ContactListener {
        long events = 0;
        void BeginContact(b2Contact*) override { ++events; }
        void EndContact(b2Contact*) override { ++events; }
    };
    // The runtime's rule: the layers of the two colliders' objects (kept in the user data).
    struct Filter : b2ContactFilter {
        explicit Filter(const gh::PhysicsWorld& w) : world(w) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            return world.layersCollide(static_cast<int>(a->GetUserData().pointer),
                                       static_cast<int>(b->GetUserData().pointer));
        }
        const gh::PhysicsWorld& world;
    };

    static int fixtureCount(const b2Body& b) {
        int n = 0;
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }

    b2Body* clone(const b2Body& src) {
        b2BodyDef def;
        def.type = src.GetType();
        def.position = src.GetPosition();
        def.angle = src.GetAngle();
        def.linearVelocity = src.GetLinearVelocity();
        def.angularVelocity = src.GetAngularVelocity();
        def.linearDamping = src.GetLinearDamping();
        def.angularDamping = src.GetAngularDamping();
        def.allowSleep = src.IsSleepingAllowed();
        def.awake = src.IsAwake();
        def.fixedRotation = src.IsFixedRotation();
        def.bullet = src.IsBullet();
        def.enabled = src.IsEnabled();
        def.gravityScale = src.GetGravityScale();
        b2Body* copy = world_.CreateBody(&def);
        for (const b2Fixture* f = src.GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();  // CreateFixture clones it
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            const auto* c = reinterpret_cast<const gh::Collider*>(
                const_cast<b2Fixture*>(f)->GetUserData().pointer);
            const int layer = c ? c->object().layer() : 0;
            fd.userData.pointer = static_cast<uintptr_t>(layer >= 0 && layer < 32 ? layer : 0);
            copy->CreateFixture(&fd);
        }
        if (src.GetType() == b2_dynamicBody) {
            b2MassData md;
            src.GetMassData(&md);
            copy->SetMassData(&md);
        }
        return copy;
    }

    static void follow(const b2Body& src, b2Body& copy) {
        if (!(copy.GetPosition() == src.GetPosition()) || copy.GetAngle() != src.GetAngle())
            copy.SetTransform(src.GetPosition(), src.GetAngle());
        if (src.GetType() == b2_staticBody) return;
        copy.SetLinearVelocity(src.GetLinearVelocity());
        copy.SetAngularVelocity(src.GetAngularVelocity());
        copy.SetGravityScale(src.GetGravityScale());
        if (copy.IsAwake() != src.IsAwake()) copy.SetAwake(src.IsAwake());
    }

    const gh::PhysicsWorld& source_;
    b2World world_;
    Listener listener_;
    Filter filter_;
    std::unordered_map<const b2Body*, b2Body*> copies_;
};

// ---- benchmarks ----

const fs::path& contentFor(const std::string& scene) {
    static const fs::path built = GEMHOP_BUILT_CONTENT;
    return scene == "Stress" ? stressContent() : built;
}

// Loads the level and plays its first frames; false (and the benchmark skipped) when the
// scene is not the level any more.
bool start(Game& game, benchmark::State& state, const std::string& scene) {
    game->loadSceneNow(scene);
    for (int i = 0; i < kWarmFrames; ++i) game->frame(kFrame);
    if (game->scene()->name() == scene) return true;
    state.SkipWithError(("the level left for " + game->scene()->name()).c_str());
    return false;
}

bool stillIn(Game& game, benchmark::State& state, const std::string& scene) {
    if (game->scene()->name() == scene) return true;
    state.SkipWithError(("the level left for " + game->scene()->name()).c_str());
    return false;
}

void sizeCounters(benchmark::State& state, gh::Scene& scene) {
    const auto& physics = scene.system<gh::PhysicsWorld>();
    int fixtures = 0, awake = 0;
    for (const b2Body* b = physics.box2dWorld().GetBodyList(); b; b = b->GetNext()) {
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
        awake += b->GetType() != b2_staticBody && b->IsAwake();
    }
    state.counters["objects"] = static_cast<double>(scene.objects().size());
    state.counters["components"] = static_cast<double>(scene.components().size());
    state.counters["bodies"] = static_cast<double>(physics.bodyCount());
    state.counters["fixtures"] = fixtures;
    state.counters["awake"] = awake;
}

void BM_Load(benchmark::State& state, const std::string& scene) {
    Game game(contentFor(scene));
    for (auto _ : state) game->loadSceneNow(scene);
}

void BM_Frame(benchmark::State& state, const std::string& scene) {
    Game game(contentFor(scene));
    if (!start(game, state, scene)) return;
    auto& physics = game->scene()->system<gh::PhysicsWorld>();
    const uint64_t steps0 = physics.stepCount();
    for (auto _ : state) game->frame(kFrame);
    if (!stillIn(game, state, scene)) return;
    sizeCounters(state, *game->scene());
    state.counters["steps/frame"] =
        static_cast<double>(physics.stepCount() - steps0) / static_cast<double>(state.iterations());
}

void BM_Drawn(benchmark::State& state, const std::string& scene) {
    Game game(contentFor(scene));
    auto* render = game->service<gh::RenderService>();
    render->setDrawHeadless(true);
    if (!start(game, state, scene)) return;
    for (auto _ : state) game->frame(kFrame);
    if (!stillIn(game, state, scene)) return;
    state.counters["sprites drawn"] = render->stats().sprites;
    state.counters["tiles drawn"] = render->stats().tiles;
    state.counters["draw calls"] = render->stats().drawCalls;
}

void BM_RawBox2D(benchmark::State& state, const std::string& scene) {
    Game game(contentFor(scene));
    if (!start(game, state, scene)) return;
    auto& physics = game->scene()->system<gh::PhysicsWorld>();
    RawMirror raw(physics);
    for (auto _ : state) {
        raw.sync();
        const uint64_t before = physics.stepCount();
        game->frame(kFrame);
        state.SetIterationTime(raw.step(physics.stepCount() - before));
    }
    stillIn(game, state, scene);
}

// The level's input script (content/scripts/<level>.txt), or none.
fs::path scriptFor(const std::string& scene) {
    std::string name = scene;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const fs::path script = fs::path(GEMHOP_BUILT_CONTENT) / "scripts" / (name + ".txt");
    return fs::exists(script) ? script : fs::path();
}

// The level played by its input script from the first frame to the last one before it is
// left (won); the time is the mean of those frames: the runtime's, or with `raw` the raw
// Box2D steps of each.
void BM_Play(benchmark::State& state, const std::string& scene, bool raw) {
    std::vector<double> times;  // of the last run
    bool left = false;
    for (auto _ : state) {
        Game game(contentFor(scene), scriptFor(scene));
        gh::Scene* level = &game->loadSceneNow(scene);
        auto& physics = level->system<gh::PhysicsWorld>();
        std::optional<RawMirror> mirror;
        if (raw) mirror.emplace(physics);
        times.clear();
        double total = 0;
        int n = 0;
        for (; n < kMaxPlayFrames; ++n) {
            if (mirror) mirror->sync();
            const uint64_t before = physics.stepCount();
            const auto t0 = std::chrono::steady_clock::now();
            game->frame(kFrame);
            double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (game->scene() != level) break;  // that frame loaded the next scene
            if (mirror) t = mirror->step(physics.stepCount() - before);
            total += t;
            times.push_back(t);
        }
        left = game->scene() != level;
        state.SetIterationTime(total / std::max(n, 1));
    }
    if (!left) state.SkipWithError("the level was still being played at the end of its script");
    if (times.empty()) return;
    state.counters["frames"] = static_cast<double>(times.size());
    auto p99 = times.begin() + static_cast<std::ptrdiff_t>(times.size() * 99 / 100);
    std::nth_element(times.begin(), p99, times.end());
    state.counters["p99 us"] = *p99 * 1e6;
}

bool isLevel(const std::string& name) {
    return name.starts_with("Level") || name == "BossLevel" || name == "Hub";
}

}  // namespace

int main(int argc, char** argv) {
    writeStress();
    std::vector<std::string> levels;
    for (const auto& e : fs::directory_iterator(fs::path(GEMHOP_BUILT_CONTENT) / "scenes"))
        if (e.path().extension() == ".json" && isLevel(e.path().stem().string()))
            levels.push_back(e.path().stem().string());
    std::sort(levels.begin(), levels.end());
    levels.push_back("Stress");
    for (const std::string& l : levels) {
        benchmark::RegisterBenchmark(("Load/" + l).c_str(), BM_Load, l)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Frame/" + l).c_str(), BM_Frame, l)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("RawBox2D/" + l).c_str(), BM_RawBox2D, l)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Drawn/" + l).c_str(), BM_Drawn, l)
            ->Unit(benchmark::kMicrosecond);
        if (scriptFor(l).empty()) continue;
        // Each iteration is a whole run; its time is the mean frame.
        benchmark::RegisterBenchmark(("Play/" + l).c_str(), BM_Play, l, false)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("PlayRawBox2D/" + l).c_str(), BM_Play, l, true)
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(stressContent());
    return 0;
}
