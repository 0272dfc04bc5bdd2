#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace gh {

class Scene;

// An object of a scene: name, tag, layer, active flag, transform, parent and children, and
// its components. Owned by its scene.
class SceneObject {
  public:
    SceneObject(Scene& scene, std::string id);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& scene() const { return *scene_; }

    std::string name;
    std::string tag = "Untagged";
    // Carried by its parent but not destroyed with it: when an ancestor is destroyed, this
    // object (with its own children) moves to the top level first, keeping its world place.
    bool detachOnParentDestroy = false;

    // The id names this object among its siblings; the id path from the top level names it
    // in the scene ("player/stompBox").
    const std::string& id() const { return id_; }
    std::string idPath() const;

    // The physics layer: an index into the project's "layers".
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    // Kept up to date by setActive and setParent: read for every component every frame.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyed() const { return destroyQueued_; }

    // Transform. Local values are relative to the parent; world values through the chain.
    Vec3 localPosition() const { return localPosition_; }
    Vec3 localRotation() const { return localRotation_; }  // Euler degrees
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        transformChanged(false);
    }
    void setLocalRotation(Vec3 eulerDeg) {
        localRotation_ = eulerDeg;
        transformChanged(false);
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        transformChanged(true);
    }
    Affine localToWorld() const;
    Vec3 position() const;
    void setPosition(Vec3 world);
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    Vec3 rotation() const;  // world Euler degrees (summed along the chain)
    void setRotation(Vec3 worldEulerDeg);
    Vec3 lossyScale() const;  // world scale (product along the chain)
    // Direction of the object's own axes in world space (unit length unless scaled to zero).
    Vec3 right() const;
    Vec3 up() const;
    // Grows whenever the world transform may have changed (this object's or an ancestor's
    // local transform, or its parent): whoever mirrors the transform compares it with the
    // value it last saw instead of recomputing.
    uint64_t transformVersion() const { return transformVersion_; }
    // The scene's change count (Scene::changeCount) when this object's own local transform or
    // parent last changed, and when its world scale last may have (its own or an ancestor's
    // scale, or a parent): a value worked out from part of the chain, such as a collider's
    // place under its body, stays good while these stay at or below the count it was taken at.
    uint64_t localChangedAt() const { return localChangedAt_; }
    uint64_t scaleChangedAt() const { return scaleChangedAt_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Sets the parent keeping the world position, rotation and scale; null detaches to the
    // top level.
    void setParent(SceneObject* parent, bool keepWorld = true);
    SceneObject* findChild(const std::string& idPath) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInParent() const;  // this object first, then up the chain
    template <class T>
    T* getComponentInChildren() const;  // this object first, then the subtree depth-first
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c, const TypeInfo* type = nullptr);

    const LifeToken& life() const { return life_; }

  private:
    friend class Scene;
    // Marks the world transforms of this subtree stale after a change of this object's own
    // transform or parent (`scale`: one that may change the subtree's world scale).
    void transformChanged(bool scale);
    // Recomputes the active-in-hierarchy flags of this subtree from the parent's.
    void refreshActiveInHierarchy();
    void ensureWorld() const;

    Scene* scene_;
    std::string id_;
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    Vec3 localPosition_;
    Vec3 localRotation_;
    Vec3 localScale_{1, 1, 1};
    uint64_t transformVersion_ = 1;
    uint64_t localChangedAt_ = 0, scaleChangedAt_ = 0;
    // The world transform through the chain, computed on first use after a change.
    mutable bool worldValid_ = false;
    mutable Affine toWorld_;
    mutable Vec3 worldRotation_;
    mutable Vec3 worldScale_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_;
};

template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (auto* c : children_)
        if (auto* t = c->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace gh
