/*
 * Describes a circle to the physics as an unscaled centre and radius, and has an attached collider
 * rebuilt when the radius changes.
 */
#include "engine/physics/CircleCollider.h"

#include "engine/core/TypeBuilder.h"

namespace gh {

void CircleCollider::registerType(Registry& registry) {
    auto b = registry.component<CircleCollider>("CircleCollider");
    commonFields(b).field("radius", &CircleCollider::radius_);
}

void CircleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CircleCollider::shapes(std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Circle;
    s.center = offset();
    // Collider::place applies the scale: 0.5 under a scale of (2, 3) becomes 1.5.
    s.radius = radius_;
    out.push_back(s);
}

}  // namespace gh
