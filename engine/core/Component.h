#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Routine.h"

namespace gh {

class Log;
class Random;
class Runtime;
class Scene;
class SceneObject;
struct TypeInfo;

// Base of every piece of logic attached to a scene object. Hooks do nothing by default.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Runtime& runtime() const;
    Log& log() const;
    Random& random() const;
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    // Hooks, called by the runtime (see the frame order in Runtime.h).
    virtual void onCreate() {}  // when the object is created (all of a load first)
    virtual void onStart() {}   // once, before the first frame it is active
    // The defaults of the two per-frame hooks only note that they are not overridden, so the
    // scene stops calling them.
    virtual void onUpdate() { noUpdate_ = true; }          // every frame while active and enabled
    virtual void onLateUpdate() { noLateUpdate_ = true; }  // after every per-frame hook (cameras)
    virtual void onEnable() {}                             // became active and enabled
    virtual void onDisable() {}                            // stopped being active and enabled
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerLeave(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onCollisionLeave(const Contact&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onDestroy() {}
    virtual void onDrawDebug(DebugDraw&) {}

    // Scaled seconds of this frame.
    float deltaTime() const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId startRoutine(std::string debugName, Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    size_t runningRoutines() const;

    template <class T>
    T* getComponent() const;

    // Publishes this component in a static `instance` field; cleared when the scene is
    // replaced or this object is destroyed, so it never dangles.
    template <class T>
    void publish(T*& slot) {
        T* self = static_cast<T*>(this);
        slot = self;
        unpublish_.push_back([&slot, self] {
            if (slot == self) slot = nullptr;
        });
    }

  private:
    friend class SceneObject;
    friend class Scene;
    struct RoutineSlot {
        RoutineId id;
        std::string name;
        Routine routine;
        bool cancelled = false;
    };
    void resumeRoutines();
    void destroyRoutines();
    void resumeAt(size_t index);
    void sweepRoutines();

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool activeNotified_ = false;  // last onEnable/onDisable state sent
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool inRoutineList_ = false;  // in the scene's list of components with routines
    uint64_t serial_ = 0;         // creation order in the scene
    std::vector<RoutineSlot> routines_;
    RoutineId nextRoutineId_ = 1;
    int resuming_ = 0;
    std::vector<std::function<void()>> unpublish_;
};

}  // namespace gh
