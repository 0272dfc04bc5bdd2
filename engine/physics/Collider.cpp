#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gh {

void Collider::onEnable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->attachCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->detachCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    if (!owner_) {
        isTrigger_ = trigger;
        return;
    }
    world_->detachCollider(*this);
    isTrigger_ = trigger;
    // The leave events of the detach may have switched this collider off.
    if (isActiveAndEnabled()) world_->attachCollider(*this);
}

void Collider::setFriction(float f) {
    friction_ = f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = b;
    shapeChanged();
}

void Collider::setOffset(Vec2 o) {
    offset_ = o;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (owner_) world_->rebuildCollider(*this);
}

RigidBody* Collider::attachedRigidBody() const {
    return owner_ ? owner_->rigidBody : nullptr;
}

void Collider::onDrawDebug(DebugDraw& draw) {
    if (!owner_) return;
    const Color color = isTrigger_ ? Color{1.0f, 0.8f, 0.2f, 1.0f} : Color{0.3f, 1.0f, 0.4f, 1.0f};
    const float z = object().position().z;
    const b2Transform& xf = owner_->body->GetTransform();
    auto at = [&](b2Vec2 local) {
        const b2Vec2 w = b2Mul(xf, local);
        return Vec3{w.x, w.y, z};
    };
    for (const b2Fixture* f : fixtures_) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_polygon) {
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < poly->m_count; ++i)
                draw.line(at(poly->m_vertices[i]), at(poly->m_vertices[(i + 1) % poly->m_count]),
                          color);
        } else if (shape->GetType() == b2Shape::e_circle) {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            constexpr int kSegments = 16;
            auto point = [&](int i) {
                const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
                return at(circle->m_p + circle->m_radius * b2Vec2(std::cos(a), std::sin(a)));
            };
            for (int i = 0; i < kSegments; ++i) draw.line(point(i), point(i + 1), color);
        }
    }
}

}  // namespace gh
