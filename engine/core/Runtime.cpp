/*
 * Runs the frame and swaps scenes. The clock advances first, then services and scene stages run in
 * a fixed order, each seeing what earlier stages changed. A scene requested meanwhile is loaded
 * only after endOfFrame, through loadSceneNow and activate, the path that also tells services
 * about the change.
 */
#include "engine/core/Runtime.h"

#include <nlohmann/json.hpp>

namespace gh {

Runtime::Runtime(Options options)
    : options_(std::move(options)),
      project_(std::make_unique<Json>(Json::object())),
      random_(options_.seed),
      content_(options_.content) {}

void Runtime::setProject(Json project) {
    *project_ = std::move(project);
}

// The scene goes while the services still exist, then the services go in reverse order of adding.
// Unlike closeScene, this sends no sceneUnloading.
Runtime::~Runtime() {
    scene_.reset();
    while (!services_.empty()) services_.pop_back();
}

const Runtime::AssetLoader* Runtime::assetLoader(std::type_index type) const {
    for (auto& [t, l] : assetLoaders_)
        if (t == type) return &l;
    return nullptr;
}

int Runtime::layerIndex(const std::string& name) const {
    auto it = project_->find("layers");
    if (it == project_->end() || !it->is_array()) return name == "Default" ? 0 : -1;
    for (size_t i = 0; i < it->size(); ++i)
        if ((*it)[i].is_string() && (*it)[i].get<std::string>() == name) return static_cast<int>(i);
    return -1;
}

// Falls back to the number as text: with layers "Default" and "Water", index 1 gives "Water" and 5
// gives "5".
std::string Runtime::layerName(int index) const {
    auto it = project_->find("layers");
    if (it == project_->end() || !it->is_array())
        return index == 0 ? "Default" : std::to_string(index);
    if (index >= 0 && static_cast<size_t>(index) < it->size() && (*it)[index].is_string())
        return (*it)[index].get<std::string>();
    return std::to_string(index);
}

std::unique_ptr<Scene> Runtime::newScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(*this, name);
    for (auto& make : systemFactories_) make(*scene);
    return scene;
}

Scene& Runtime::loadSceneNow(const std::string& name) {
    if (!sceneLoader) throw DataError("no scene loader installed");
    // Each scene draws from the run's seed afresh, from its objects' creation on, so a level
    // plays the same however the run got there; a script of it holds in a longer run too.
    const Random kept = random_;
    random_.seed(options_.seed);
    try {
        activate(sceneLoader(*this, name));
    } catch (...) {
        // The current scene plays on after a failed load, so its random sequence continues where
        // it stopped.
        random_ = kept;
        throw;
    }
    return *scene_;
}

Scene& Runtime::replaceScene(std::unique_ptr<Scene> scene) {
    activate(std::move(scene));
    return *scene_;
}

void Runtime::closeScene() {
    if (!scene_) return;
    for (auto& [t, s] : services_) s->sceneUnloading(*scene_);
    scene_.reset();
}

void Runtime::activate(std::unique_ptr<Scene> next) {
    // The new scene is complete before the old one goes, so a failed load changes nothing.
    if (scene_)
        for (auto& [t, s] : services_) s->sceneUnloading(*scene_);
    // The old scene is destroyed only once scene_ holds the new one, so destructors that ask the
    // runtime for its scene get the new one.
    std::unique_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(next);
    old.reset();
    for (auto& [t, s] : services_) s->sceneLoaded(*scene_);
}

void Runtime::frame(float unscaledDt) {
    if (!scene_) return;
    const float scaled = unscaledDt * timeScale_;
    Scene& scene = *scene_;
    scene.advanceClock(scaled, unscaledDt);
    for (auto& [t, s] : services_) s->beginFrame();
    scene.runStartHooks();
    scene.runPhysics(scaled);
    scene.runUpdate();
    scene.runAfterUpdate(scaled);
    scene.runRoutines();
    scene.runLateUpdate();
    scene.runAfterLateUpdate();
    for (auto& [t, s] : services_) s->render(scene);
    scene.endOfFrame();
    ++frameCount_;
    if (pendingScene_) {
        // Taken out and cleared before loading, so a scene requested during the load is kept for
        // the next frame. The local reference scene is dead once the load succeeds.
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        try {
            loadSceneNow(name);
        } catch (const DataError& e) {
            log_.error(std::string("cannot load scene \"") + name + "\": " + e.what());
        }
    }
}

}  // namespace gh
