#include "engine/app/Program.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

#include "engine/ads/LocalAdsService.h"
#include "engine/app/StartupTrace.h"
#include "engine/app/StopSignals.h"
#include "engine/core/FileWrite.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/render/RenderService.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/SettingsStore.h"
#ifdef __EMSCRIPTEN__
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#endif

namespace gh {

namespace fs = std::filesystem;

const char* programUsage() {
    return "usage: gemhop [options]\n"
           "  --scene NAME        start in this scene (default: the first scene of the content)\n"
           "  --content DIR       content folder (default: the one built beside the program)\n"
           "  --data-dir DIR      folder of the progress store (default: the user's data folder)\n"
           "  --headless          no window and no sound device; fixed frame time\n"
           "  --frames N          quit after N frames\n"
           "  --fixed-dt SECONDS  fixed frame time (headless default 1/60)\n"
           "  --seed N            seed of the random generator (default 1)\n"
           "  --input FILE        play a timed input script, or replay a recording\n"
           "  --record FILE       record the session as an input script that replays it\n"
           "  --dump FILE         write a JSON snapshot of the game's state at exit\n"
           "  --screenshot FILE   write the last frame as PNG at exit\n"
           "  --ads MODE          how the stand-in advertisement service behaves:\n"
           "                        ready  an advertisement is ready at once (default)\n"
           "                        slow   each one takes a few seconds to load\n"
           "                        never  no advertisement ever becomes ready\n"
           "                        fail   showing one fails with an error\n"
           "  --debug-draw        draw debug outlines\n"
           "  --fullscreen        start in full screen\n"
           "  --help              show this text, the controls and the scenes\n";
}

std::vector<std::string> sceneNames(const fs::path& content) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(content / "scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string programHelp(const fs::path& content) {
    std::string text = programUsage();
    text +=
        "\ncontrols:\n"
        "  touch screen  the joystick bottom left runs (drag it), the jump button bottom right\n"
        "                jumps, the button top right pauses\n"
        "  keyboard      arrow keys or A/D run, Space, Up or W jumps, Escape pauses,\n"
        "                F11 or Alt+Enter switches between window and full screen;\n"
        "                the mouse works the on-screen controls too\n"
        "                J in a level shows a test advertisement\n"
        "  controller    the left stick or d-pad runs, A jumps, Start pauses\n"
        "  menus         arrow keys, WASD, the d-pad or the stick move the highlight; Enter,\n"
        "                Space or A press the highlighted button; Escape or B go back\n";
    const std::vector<std::string> scenes = sceneNames(content);
    text += "\nscenes in " + content.string() + ":";
    if (scenes.empty()) text += " none";
    for (const std::string& name : scenes) text += " " + name;
    return text + "\n";
}

namespace {

template <class T>
T parseNumber(const std::string& option, const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError(option + ": \"" + text + "\" is not a valid number");
    return value;
}

fs::path defaultContentDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0 ? argv0 : "gemhop", ec);
    return exe.parent_path() / "content";
}

}  // namespace

ProgramOptions parseProgramOptions(int argc, const char* const* argv) {
    ProgramOptions o;
    o.content = defaultContentDir(argc > 0 ? argv[0] : nullptr);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            // An empty name is a slip (an unset shell variable), never "the default".
            if (!*argv[i + 1]) throw UsageError(a + " needs a value that is not empty");
            return argv[++i];
        };
        if (a == "--scene") {
            o.scene = value();
        } else if (a == "--content") {
            o.content = value();
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            long n = parseNumber<long>(a, value());
            if (n < 0) throw UsageError("--frames: must not be negative");
            o.frames = n;
        } else if (a == "--fixed-dt") {
            float dt = parseNumber<float>(a, value());
            if (!(dt > 0 && dt <= 1))
                throw UsageError("--fixed-dt: must be more than 0 and at most 1 second");
            o.fixedDt = dt;
        } else if (a == "--seed") {
            o.seed = parseNumber<uint64_t>(a, value());
            o.seedGiven = true;
        } else if (a == "--input") {
            o.inputScript = value();
            std::error_code ec;
            if (fs::is_directory(o.inputScript, ec))
                throw UsageError("--input: " + o.inputScript.string() +
                                 " is a folder, not an input script");
        } else if (a == "--record") {
            o.recordFile = value();
            std::error_code ec;
            if (fs::is_directory(o.recordFile, ec))
                throw UsageError("--record: " + o.recordFile.string() + " is a folder");
        } else if (a == "--dump") {
            o.dumpFile = value();
        } else if (a == "--screenshot") {
            o.screenshotFile = value();
        } else if (a == "--ads") {
            o.ads = value();
            o.adsGiven = true;
            try {
                LocalAdsService::modeNamed(o.ads);
            } catch (const std::invalid_argument& e) {
                throw UsageError(std::string("--ads: ") + e.what());
            }
        } else if (a == "--debug-draw") {
            o.debugDraw = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            throw UsageError("unknown option \"" + a + "\"");
        }
    }
    return o;
}

Json stateDump(Runtime& runtime) {
    Json out = Json::object();
    Scene* scene = runtime.scene();
    out["scene"] = scene ? scene->name() : "";
    out["frame"] = runtime.frameCount();
    out["time"] = scene ? scene->clock().time : 0.0;
    out["timeScale"] = runtime.timeScale();
    Json objects = Json::array();
    if (scene) {
        for (const auto& obj : scene->objects()) {
            if (obj->destroyed()) continue;
            Vec3 p = obj->position();
            Json o = {{"path", obj->idPath()},
                      {"name", obj->name},
                      {"tag", obj->tag},
                      {"layer", runtime.layerName(obj->layer())},
                      {"active", obj->activeSelf()},
                      {"activeInHierarchy", obj->activeInHierarchy()},
                      {"position", {p.x, p.y, p.z}}};
            Json comps = Json::array();
            for (const auto& c : obj->components()) {
                Json cj = {{"type", c->typeName()}, {"enabled", c->enabled()}};
                Json fields = Json::object();
                if (const TypeInfo* t = c->type()) {
                    void* self = t->castComponent ? t->castComponent(c.get()) : nullptr;
                    if (self)
                        for (const auto& f : t->fields)
                            f.write(self, fields[f.name], runtime.registry());
                }
                cj["fields"] = std::move(fields);
                comps.push_back(std::move(cj));
            }
            o["components"] = std::move(comps);
            objects.push_back(std::move(o));
        }
    }
    out["objects"] = std::move(objects);
    for (const auto& [type, service] : runtime.services()) service->addToDump(out);
    Json log = Json::array();
    for (const auto& e : runtime.log().entries()) {
        const char* level = e.level == LogLevel::Error     ? "error"
                            : e.level == LogLevel::Warning ? "warning"
                                                           : "info";
        log.push_back({{"level", level}, {"text", e.text}});
    }
    out["log"] = std::move(log);
    return out;
}

namespace {

#ifdef __EMSCRIPTEN__
// The state dump as a C string the page frees (see Module.gemhopState in runProgram).
extern "C" EMSCRIPTEN_KEEPALIVE char* gemhop_state(Runtime* runtime) {
    const std::string text =
        stateDump(*runtime).dump(-1, ' ', false, Json::error_handler_t::replace);
    return strdup(text.c_str());
}

// Where a widget (the object at `path` in the scene) was laid out, in drawing pixels from
// the top left: x, y, width, height into `out`; false when there is no such widget.
extern "C" EMSCRIPTEN_KEEPALIVE bool gemhop_widget(Runtime* runtime, const char* path, float* out) {
    Scene* scene = runtime->scene();
    SceneObject* o = scene ? scene->findByPath(path) : nullptr;
    if (!o) return false;
    scene->system<UISystem>().layout();
    for (const auto& c : o->components()) {
        const auto* w = dynamic_cast<const Widget*>(c.get());
        if (!w || !w->state().laidOut || !w->state().canvas) continue;
        const Rect r = w->state().rect;
        const Vec2 a = w->state().canvas->toPixels({r.x, r.y + r.h});
        const Vec2 b = w->state().canvas->toPixels({r.x + r.w, r.y});
        out[0] = a.x;
        out[1] = a.y;
        out[2] = b.x - a.x;
        out[3] = b.y - a.y;
        return true;
    }
    return false;
}
#endif

fs::path userDataDir() {
    // Org and app name fix the save folder: never change them once shipped.
    char* pref = SDL_GetPrefPath("Gemhop", "Gemhop");
    if (!pref) throw StoreError(std::string("no user data folder: ") + SDL_GetError());
    fs::path p = pref;
    SDL_free(pref);
    return p;
}

std::vector<StoredValue> storedValues(const SettingsStore& store) {
    std::vector<StoredValue> out;
    for (const SettingsStore::Entry& e : store.entries())
        out.push_back(
            {e.key,
             std::visit([](const auto& v) -> decltype(StoredValue::value) { return v; }, e.value)});
    return out;
}

void fillStore(SettingsStore& store, const std::vector<StoredValue>& values) {
    store.transaction([&] {
        store.deleteAll();
        for (const StoredValue& v : values)
            store.set(v.key,
                      std::visit([](const auto& x) -> SettingsStore::Entry::Value { return x; },
                                 v.value));
    });
}

bool writeDump(Runtime& runtime, const fs::path& file) {
    try {
        // Text from content, scripts or the store may not be UTF-8: write its bad bytes as
        // replacement characters rather than fail on them.
        writeFileAtomically(
            file, stateDump(runtime).dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    } catch (const FileWriteError& e) {
        std::fprintf(stderr, "gemhop: dump: %s\n", e.what());
        return false;
    }
    return true;
}

// The window as the player left it last time; --fullscreen wins over a remembered window.
void restoreWindow(const SettingsStore& settings, Runtime::Options& ro) {
    auto usable = [&](const char* key) {
        const int v = settings.getInt(key);
        return settings.hasKey(key) && v >= 64 && v <= 16384;
    };
    if (usable("WindowWidth") && usable("WindowHeight")) {
        ro.windowWidth = settings.getInt("WindowWidth");
        ro.windowHeight = settings.getInt("WindowHeight");
    }
    if (settings.hasKey("WindowX") && settings.hasKey("WindowY"))
        ro.windowPosition = std::make_pair(settings.getInt("WindowX"), settings.getInt("WindowY"));
    if (settings.getInt("Fullscreen") == 1) ro.fullscreen = true;
}

void rememberWindow(Runtime& runtime, SettingsStore& settings) {
    RenderService* render = runtime.service<RenderService>();
    const auto placed = render ? render->placement() : std::nullopt;
    if (!placed) return;
    try {
        settings.transaction([&] {
            settings.setInt("WindowWidth", placed->width);
            settings.setInt("WindowHeight", placed->height);
            // A window the system placed (none remembered, or off every display) has a place
            // now; a full-screen start may have none yet.
            if (placed->position) {
                settings.setInt("WindowX", placed->position->first);
                settings.setInt("WindowY", placed->position->second);
            }
            settings.setInt("Fullscreen", placed->fullscreen ? 1 : 0);
        });
    } catch (const StoreError& e) {
        // The game itself is not harmed: the window opens as before next time.
        std::fprintf(stderr, "gemhop: the window settings are not kept: %s\n", e.what());
    }
}

}  // namespace

int runProgram(const ProgramOptions& givenOptions, const GameHooks& game) {
    // From here on SIGTERM and SIGINT end the game between frames, the store closed; SDL's own
    // handlers would only queue a quit event that a stalled or windowless game never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // What the game holds while it runs, in the order it is made (and taken apart in reverse).
    // It lives on the heap: in the browser the frames run after this function has left, its
    // stack reused.
    struct Held {
        explicit Held(const ProgramOptions& o) : options(o) {}
        StartupTrace trace = StartupTrace::fromEnvironment();
        ProgramOptions options;
        StopSignals stop;
        // Last of all, SDL lets go of what it holds for the whole process (its session-bus link).
        struct SdlQuit {
            ~SdlQuit() { SDL_Quit(); }
        } sdlQuit;
        // One game per data folder, held until the program ends; a second one stops here,
        // before it opens a window.
        std::optional<DataFolderLock> folder;
        // The program's own settings are read before the window opens, so that it opens as it
        // was left. Their log is read by no one but the player, on standard error.
        Log settingsLog;
        std::optional<SettingsStore> settings;
        std::optional<GameRuntime> assembled;
        std::function<bool()> step;
        int status = 0;
        std::optional<InputScript> script;  // a recording's frame times are read as it plays
        std::vector<StoredValue> startingProgress, startingSettings;  // for --record
    };
    auto held = std::make_unique<Held>(givenOptions);
    const ProgramOptions& options = held->options;
    StopSignals& stop = held->stop;
    std::optional<DataFolderLock>& folder = held->folder;
    try {
        folder.emplace(
            DataFolderLock::acquire(options.dataDir.empty() ? userDataDir() : options.dataDir));
    } catch (const StoreError& e) {
        std::fprintf(stderr, "gemhop: %s\n", e.what());
        return 1;
    }

    // A script with frame times (a recording) also says how the run was set up; what the
    // command line gives wins.
    std::optional<InputScript>& script = held->script;
    if (!options.inputScript.empty()) {
        try {
            script = InputScript::load(options.inputScript);
        } catch (const DataError& e) {
            std::fprintf(stderr, "gemhop: %s\n", e.what());
            return 1;
        }
    }
    Runtime::Options ro;
    ro.content = options.content;
    ro.headless = options.headless;
    ro.seed = options.seed;
    ro.debugDraw = options.debugDraw;
    ro.fullscreen = options.fullscreen;
    ro.adsMode = options.ads;
    ro.inputScript = options.inputScript;
    if (script && script->seed() && !options.seedGiven) ro.seed = *script->seed();
    if (script && script->seed() && options.seedGiven && *script->seed() != options.seed)
        std::fprintf(stderr,
                     "gemhop: --seed %llu differs from the seed %llu the script was recorded "
                     "with: the replay may go another way\n",
                     static_cast<unsigned long long>(options.seed),
                     static_cast<unsigned long long>(*script->seed()));
    if (script && script->ads() && !options.adsGiven) {
        try {
            LocalAdsService::modeNamed(*script->ads());
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "gemhop: %s: ads: %s\n", options.inputScript.string().c_str(),
                         e.what());
            return 1;
        }
        ro.adsMode = *script->ads();
    }
    Log& settingsLog = held->settingsLog;
    std::optional<SettingsStore>& settings = held->settings;
    std::optional<GameRuntime>& assembled = held->assembled;
    try {
        // A replay of a recording that carries its stores plays on copies in memory, so the
        // player's own progress and settings are never touched by it.
        const bool storesRecorded = script && script->storedProgress();
        if (script && script->storedSettings()) {
            settings.emplace(SettingsStore::openInMemory(settingsLog));
            fillStore(*settings, *script->storedSettings());
        } else {
            settings.emplace(SettingsStore::openFile(*folder, kProgramSettingsFile, settingsLog));
        }
        if (!options.recordFile.empty()) held->startingSettings = storedValues(*settings);
        if (!options.headless) restoreWindow(*settings, ro);
        if (script && script->screen()) {
            ro.windowWidth = script->screen()->first;
            ro.windowHeight = script->screen()->second;
        }
        GameRuntime::Setup setup;
        setup.folder = storesRecorded ? nullptr : &*folder;
        setup.programSettings = &*settings;
        setup.progressOpened = [&](SettingsStore& store) {
            if (storesRecorded) fillStore(store, *script->storedProgress());
            if (!options.recordFile.empty()) held->startingProgress = storedValues(store);
        };
        held->trace.mark("settings");
        assembled.emplace(ro, game, setup);
        held->trace.mark("runtime");
    } catch (const DataError& e) {
        std::fprintf(stderr, "gemhop: %s\n", e.what());
        return 1;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "gemhop: %s\n", e.what());
        return 1;
    } catch (const DisplayError& e) {
        std::fprintf(stderr,
                     "gemhop: no display could be opened (%s)\n"
                     "gemhop: --headless runs the game without a window\n",
                     e.what());
        return 1;
    }
    // On every way out, the scene goes first and the store last (see GameRuntime).
    Runtime& runtime = assembled->runtime();

    std::string first = options.scene;
    if (first.empty() && script && script->scene()) first = *script->scene();
    if (first.empty()) first = runtime.project().value("firstScene", std::string("Title"));
    try {
        runtime.loadSceneNow(first);
    } catch (const DataError& e) {
        std::fprintf(stderr, "gemhop: %s\n", e.what());
        const std::vector<std::string> scenes = sceneNames(options.content);
        if (std::find(scenes.begin(), scenes.end(), first) == scenes.end()) {
            std::string list;
            for (const std::string& name : scenes) list += (list.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "gemhop: there is no scene \"%s\"; the scenes are: %s\n",
                         first.c_str(), list.empty() ? "none" : list.c_str());
        }
        return 1;
    }
    held->trace.mark("scene");

    InputRecorder* recorder = nullptr;
    if (!options.recordFile.empty()) {
        InputRecorder::Head head;
        head.seed = ro.seed;
        head.scene = first;
        head.ads = ro.adsMode;
        head.stored = InputScript::formatStored("progress", held->startingProgress) +
                      InputScript::formatStored("settings", held->startingSettings);
        if (RenderService* render = runtime.service<RenderService>())
            head.screen = std::make_pair(render->width(), render->height());
        // Last of the services: the frame's input is all in when it stamps it.
        recorder = &runtime.addService(std::make_unique<InputRecorder>(runtime, head));
    }

    int& status = held->status;
    const float fixedDt = options.fixedDt.value_or(1.0f / 60.0f);
    const bool fixed = options.headless || options.fixedDt.has_value();
    // A recording runs its own frames with their own times.
    const FrameTimes* frameTimes =
        script && !script->frameTimes().empty() ? &script->frameTimes() : nullptr;
    using Clock = std::chrono::steady_clock;
    // One frame; false once the game ends. What it keeps between frames is its own.
    held->step = [&runtime, &stop, &options, &status, &trace = held->trace, fixedDt, fixed,
                  frameTimes, last = Clock::now(), n = 0L]() mutable -> bool {
        if (runtime.quitRequested() || stop.caught() || (options.frames && n >= *options.frames))
            return false;
        if (frameTimes && static_cast<uint64_t>(n) >= frameTimes->size()) return false;
        float dt = fixedDt;
        if (frameTimes) {
            dt = frameTimes->at(static_cast<uint64_t>(n));
        } else if (!fixed) {
            auto now = Clock::now();
            // A long stall (a breakpoint, the window dragged) must not become one huge step.
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
            last = now;
        }
        try {
            runtime.frame(dt);
        } catch (const StoreError& e) {
            // Progress that cannot be written must not be played on as if it had been.
            std::fprintf(stderr, "gemhop: %s\n", e.what());
            status = 1;
            return false;
        }
        if (n == 0) {
            trace.mark("first frame");
            trace.report();
        }
        ++n;
        return true;
    };
#ifdef __EMSCRIPTEN__
    // The page reads the game's state (the dump's JSON) through Module.gemhopState(), for its
    // tests.
    EM_ASM(
        {
            Module["gemhopState"] = function() {
                const text = Module["_gemhop_state"]($0);
                const json = UTF8ToString(text);
                Module["_free"](text);
                return JSON.parse(json);
            };
            // In CSS pixels of the page, or null.
            Module["gemhopWidget"] = function(path) {
                const out = Module["_malloc"](16);
                const name = Module["_malloc"](lengthBytesUTF8(path) + 1);
                stringToUTF8(path, name, lengthBytesUTF8(path) + 1);
                const found = Module["_gemhop_widget"]($0, name, out);
                const px = Array.from(HEAPF32.subarray(out >> 2, (out >> 2) + 4));
                Module["_free"](name);
                Module["_free"](out);
                if (!found) return null;
                const canvas = Module["canvas"];
                const k = canvas.clientWidth / canvas.width;
                const box = canvas.getBoundingClientRect();
                const r = {};  // field by field: a comma outside brackets ends the macro's code
                r.x = box.left + px[0] * k;
                r.y = box.top + px[1] * k;
                r.w = px[2] * k;
                r.h = px[3] * k;
                return r;
            };
        },
        &runtime);
    // The browser calls each frame from its own loop, and this call never returns: the page
    // closing is the program's end, so what the game holds is never taken apart.
    emscripten_set_main_loop_arg(
        [](void* h) {
            if (static_cast<Held*>(h)->step()) return;
            // A page cannot close itself: it says the game ended (Quit) and offers a new start.
            emscripten_cancel_main_loop();
            EM_ASM({
                if (Module["gemhopEnded"]) Module["gemhopEnded"]();
            });
        },
        held.release(), 0, 1);
#else
    while (held->step()) {
    }
#endif
    if (!options.screenshotFile.empty()) {
        RenderService* render = runtime.service<RenderService>();
        if (!render || !render->screenshot(options.screenshotFile)) {
            std::fprintf(stderr, "gemhop: cannot write the screenshot %s\n",
                         options.screenshotFile.string().c_str());
            status = 1;
        }
    }
    if (!options.dumpFile.empty() && !writeDump(runtime, options.dumpFile)) status = 1;
    if (recorder) {
        try {
            recorder->write(options.recordFile);
        } catch (const FileWriteError& e) {
            std::fprintf(stderr, "gemhop: record: %s\n", e.what());
            status = 1;
        }
    }
    rememberWindow(runtime, *settings);
    // Stopped by a signal: the shell's usual status for it, once everything is closed.
    if (stop.caught() && status == 0) status = 128 + stop.caught();
    return status;
}

}  // namespace gh
