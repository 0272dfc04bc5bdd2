#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace gh {

class Runtime;

// A runtime-wide service (window, input devices, audio device, store...): lives across
// scenes. Stages follow the frame order.
class Service {
  public:
    virtual ~Service() = default;
    virtual void beginFrame() {}            // 1: poll input
    virtual void render(Scene&) {}          // 8: draw (nothing when headless)
    virtual void sceneLoaded(Scene&) {}     // after a scene replaced the old one
    virtual void sceneUnloading(Scene&) {}  // before a scene is replaced
    // Adds this service's part to the JSON state dump (sounds played, stored keys...).
    virtual void addToDump(Json&) const {}
};

// Owns the main loop's state: the registry, the log, the random generator, the global time
// scale, runtime services and the active scene. One frame is, in order:
//  1 input   2 before-first-frame hooks   3 physics   4 per-frame hooks
//  5 tweens, then due routines   6 after-per-frame hooks   7 pointer delivery
//  8 render   9 destroy queued objects, then load a pending scene.
class Runtime {
  public:
    struct Options {
        std::filesystem::path content;
        bool headless = true;
        uint64_t seed = 1;
        bool debugDraw = false;  // draw debug outlines (level-editing view)
        bool fullscreen = false;
        // The window's size and, when remembered from an earlier run, its top left corner on
        // the desktop (used only while still on a connected display).
        int windowWidth = 1280, windowHeight = 720;
        std::optional<std::pair<int, int>> windowPosition;
        std::string adsMode = "ready";      // behaviour of the local advertisement service
        std::filesystem::path inputScript;  // a timed input script to play (empty: none)
    };
    explicit Runtime(Options options);
    ~Runtime();

    const Options& options() const { return options_; }
    Registry& registry() { return registry_; }
    Log& log() { return log_; }
    // The game's generator, started from the run's seed again by every scene loaded by name.
    Random& random() { return random_; }
    const ContentRoot& content() const { return content_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return frameCount_; }

    Scene* scene() const { return scene_.get(); }
    // Loads a scene by name at the end of this frame. A scene that fails to load is logged
    // and the current one stays.
    void loadScene(const std::string& name) { pendingScene_ = name; }
    // Loads at once (start-up and tests); throws DataError with the loader's message.
    Scene& loadSceneNow(const std::string& name);
    // Replaces the active scene with one built in code (tests).
    Scene& replaceScene(std::unique_ptr<Scene> scene);
    // Destroys the active scene (at shutdown, before the services go).
    void closeScene();
    // A new empty scene with every module's systems, not yet active.
    std::unique_ptr<Scene> newScene(const std::string& name);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // One frame of `unscaledDt` seconds.
    void frame(float unscaledDt);

    // Module wiring.
    template <class T>
    T& addService(std::unique_ptr<T> s) {
        T& ref = *s;
        services_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    const std::vector<std::pair<std::type_index, std::unique_ptr<Service>>>& services() const {
        return services_;
    }
    template <class T>
    T* service() const {
        for (auto& [t, s] : services_)
            if (t == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }
    template <class T>
    void addSystem(std::function<std::unique_ptr<T>(Scene&)> make) {
        systemFactories_.push_back(
            [make](Scene& s) { s.addSystem(std::type_index(typeid(T)), make(s)); });
    }
    using AssetLoader = std::function<std::shared_ptr<void>(Scene&, const std::string& path)>;
    template <class T>
    void addAssetLoader(std::function<std::shared_ptr<T>(Scene&, const std::string&)> load) {
        assetLoaders_.push_back(
            {std::type_index(typeid(T)), [load](Scene& s, const std::string& p) {
                 return std::static_pointer_cast<void>(load(s, p));
             }});
    }
    void addAssetLoader(std::type_index type, AssetLoader load) {
        assetLoaders_.push_back({type, std::move(load)});
    }
    const AssetLoader* assetLoader(std::type_index type) const;
    // Loads an asset of a type registered with Registry::asset (set by the scene-data module).
    std::function<std::shared_ptr<void>(Scene&, const TypeInfo&, const std::string& path)>
        registeredAssetLoader;

    // The project settings (content/project.json: layers, sorting layers, collision matrix...),
    // read by the modules that own each part. An empty object until the loader sets them.
    const Json& project() const { return *project_; }
    void setProject(Json project);
    // The index of a named layer, or -1.
    int layerIndex(const std::string& name) const;
    std::string layerName(int index) const;

    // Set by the scene-data module: builds a scene from content by name, and object trees
    // from templates.
    std::function<std::unique_ptr<Scene>(Runtime&, const std::string& name)> sceneLoader;
    std::function<SceneObject&(Scene&, const std::string& path, Vec3 pos, Vec3 rot)> templateLoader;

  private:
    void activate(std::unique_ptr<Scene> next);

    Options options_;
    std::unique_ptr<Json> project_;
    Registry registry_;
    Log log_;
    Random random_;
    ContentRoot content_;
    float timeScale_ = 1;
    uint64_t frameCount_ = 0;
    bool quitRequested_ = false;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
    std::vector<std::function<void(Scene&)>> systemFactories_;
    std::vector<std::pair<std::type_index, AssetLoader>> assetLoaders_;
};

}  // namespace gh
