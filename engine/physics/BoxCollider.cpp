/*
 * Describes a box to the physics as a centre and half extents in the object's space, leaving scale
 * to Collider::place; setSize goes through shapeChanged to rebuild an attached collider.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeBuilder.h"

namespace gh {

void BoxCollider::registerType(Registry& registry) {
    auto b = registry.component<BoxCollider>("BoxCollider");
    commonFields(b).field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(Vec2 s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::shapes(std::vector<ColliderShape>& out) const {
    ColliderShape s;
    s.kind = ColliderShape::Box;
    s.center = offset();
    // A size of [1, 1] gives half extents of 0.5 each.
    s.halfSize = size_ * 0.5f;
    out.push_back(s);
}

}  // namespace gh
