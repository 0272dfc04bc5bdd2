#pragma once
#include <memory>

namespace gh {

class SceneObject;
class Component;

// The life token of an object: alive while the object exists. Components share their
// object's token, since they live and die with it.
using LifeToken = std::shared_ptr<const int>;
const LifeToken& lifeTokenOf(const SceneObject* o);
const LifeToken& lifeTokenOf(const Component* c);

// A safe handle to a scene object or component: reads as null once its target is destroyed,
// so a reference held across frames can never dangle.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = lifeTokenOf(p);
    }
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const int> life_;
};

}  // namespace gh
