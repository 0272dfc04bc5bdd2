#pragma once
#include "engine/physics/Collider.h"

namespace gh {

// An axis-aligned box in its object's space. Fields: size ([1, 1]), offset, isTrigger,
// friction (0.4), bounciness (0).
class BoxCollider : public Collider {
  public:
    static void registerType(Registry& registry);
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);

  protected:
    void shapes(std::vector<ColliderShape>& out) const override;

  private:
    Vec2 size_{1, 1};
};

}  // namespace gh
