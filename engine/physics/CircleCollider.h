#pragma once
#include "engine/physics/Collider.h"

namespace gh {

// A circle; the larger of its object's x and y scales scales the radius. Fields: radius
// (0.5), offset, isTrigger, friction (0.4), bounciness (0).
class CircleCollider : public Collider {
  public:
    static void registerType(Registry& registry);
    float radius() const { return radius_; }
    void setRadius(float r);

  protected:
    void shapes(std::vector<ColliderShape>& out) const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace gh
