#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/TemplateRef.h"

namespace gh {

class Runtime;

// A loaded scene: owns its objects (and through them their components and routines), its
// per-scene systems, its loaded assets and its clock.
class Scene {
  public:
    Scene(Runtime& runtime, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Runtime& runtime() const { return *runtime_; }
    const SceneClock& clock() const { return clock_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }

    // Creates an empty object (top level unless a parent is given). Its components' creation
    // hooks run as they are added, or at the end of a creation batch.
    SceneObject& createObject(const std::string& id, SceneObject* parent = nullptr);
    // Creates an object tree from a template file at a world position and rotation.
    SceneObject& instantiate(const std::string& templatePath, Vec3 position, Vec3 rotation = {});
    // The same from a template field, which the load has checked. Not for an empty one.
    SceneObject& instantiate(const TemplateRef& templateRef, Vec3 position, Vec3 rotation = {});

    // Destroys the object and its children at the end of this frame, or after a delay in
    // scaled seconds.
    void destroy(SceneObject& object, float delaySeconds = 0);

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::vector<SceneObject*> rootObjects() const;
    SceneObject* findByPath(const std::string& idPath) const;

    // The first component of a type on an active object (or on any, when asked).
    template <class T>
    T* find(bool includeInactive = false) const;
    // Every component of a type on active objects (or on all), in creation order.
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const;
    const std::vector<Component*>& components() const { return components_; }
    // Grows whenever an object's transform, parent or layer changes: a system mirroring them
    // (the physics) skips its pass over every object while it stays the same.
    uint64_t changeCount() const { return changeCount_; }
    // Grows whenever the object tree changes shape or activity: an object created, destroyed
    // or re-parented, a component attached, an object activated or a component enabled (or
    // the reverse). The widgets' layout skips its walk while it stays the same.
    uint64_t structureCount() const { return structureCount_; }

    template <class T>
    T& system() const;
    template <class T>
    T* findSystem() const;
    void addSystem(std::type_index type, std::unique_ptr<SceneSystem> s);

    // Shared assets, loaded once per scene by path through the runtime's asset loaders.
    template <class T>
    T& asset(const std::string& path);
    // Called when the scene is torn down (published instances clear themselves here).
    void onTeardown(std::function<void()> fn) { teardown_.push_back(std::move(fn)); }
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path);

    // While a batch is open, creation hooks wait; closing it runs them in creation order, so
    // every creation hook of a load runs before anything reads the instances they publish.
    void beginCreationBatch() { ++batchDepth_; }
    void endCreationBatch();
    // Drops the objects of an aborted load without running any hook on them.
    void discardBatch(size_t firstObjectIndex);

    // Frame stages, called by the runtime.
    void advanceClock(float scaledDt, float unscaledDt);
    void runStartHooks();
    void runPhysics(float scaledDt);
    void runUpdate();
    void runAfterUpdate(float scaledDt);
    void runRoutines();
    void runLateUpdate();
    void runAfterLateUpdate();
    void endOfFrame();
    void drawDebug(DebugDraw& draw);

    // Internal wiring for SceneObject and Component.
    void componentAttached(Component& c, const TypeInfo* type);
    void activationChanged(SceneObject& o);
    void routineStarted(Component& c);

  private:
    friend class SceneObject;
    // Drops gone components from every per-frame list.
    void forgetComponents(const std::unordered_set<const Component*>& gone);
    void insertRoutineComponent(Component& c);
    void destroyNow(SceneObject& o);
    // Moves the objects below o that ask to outlive their parent to the top level.
    void releaseDetaching(SceneObject& o);
    void collectSubtree(SceneObject& o, std::vector<SceneObject*>& out);
    void notifyActive(Component& c);
    void runCreate(Component& c);
    std::string uniqueChildId(const std::string& id, SceneObject* parent) const;

    Runtime* runtime_;
    std::string name_;
    SceneClock clock_;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingCreate_;
    // Per-frame work goes through lists of the components that may have some, in creation
    // order: not yet started, overriding a per-frame hook (found at its first call), running
    // routines.
    std::vector<Component*> toStart_, updating_, lateUpdating_, withRoutines_;
    std::vector<Component*> routinesStartedInPass_;
    bool resumingRoutines_ = false;
    uint64_t nextComponentSerial_ = 1;
    uint64_t changeCount_ = 0;
    uint64_t structureCount_ = 0;
    std::vector<SceneObject*> walkScratch_;  // SceneObject's subtree walks
    int batchDepth_ = 0;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<std::function<void()>> teardown_;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::find(bool includeInactive) const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c))
            if (includeInactive || c->object().activeInHierarchy()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findAll(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c))
            if (includeInactive || c->object().activeInHierarchy()) out.push_back(t);
    return out;
}

template <class T>
T* Scene::findSystem() const {
    for (auto& [type, s] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
}

template <class T>
T& Scene::system() const {
    T* s = findSystem<T>();
    if (!s) throw std::logic_error(std::string("scene system not installed: ") + typeid(T).name());
    return *s;
}

template <class T>
T& Scene::asset(const std::string& path) {
    return *static_cast<T*>(loadAsset(std::type_index(typeid(T)), path).get());
}

}  // namespace gh
