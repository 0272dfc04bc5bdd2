/*
 * Ties a collider's settings to its fixtures in the PhysicsWorld and works out where its shapes
 * sit on a body. Enabling attaches it and disabling detaches it; in between, a changed setting
 * leads to a rebuild or a fresh attach, with owner_ telling whether there is anything to redo. For
 * placement, keyOn reduces the object's transform to a scale, pivot and angle relative to the
 * body, and place applies that key to each shape. limitProblem runs the same two steps to report
 * shapes that Box2D could not handle.
 */
#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include <cmath>
#include <sstream>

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

// An attached collider is taken off and put back around the change, so the detach still sees the
// old flag and the attach sees the new one. Without an owner_ there are no fixtures to replace,
// and storing the flag is enough.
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

// Setters store their value first, since the rebuild starts from the fields as they then stand.
// While detached, this does nothing.
void Collider::shapeChanged() {
    if (owner_) world_->rebuildCollider(*this);
}

namespace {

// Beyond these Box2D's single floats break: a larger or farther shape trips its assertions
// (vertices rounding together, inertia rounding to zero or below).
constexpr float kMaxHalfExtent = 1e4f;
constexpr float kMaxDistance = 1e4f;
// A half size of 0.005, for example, may sit at most 5 units from the body.
constexpr float kMaxDistancePerHalfExtent = 1e3f;  // on a RigidBody: mass and inertia

std::string limitText(float v) {
    std::ostringstream s;
    // Keeps the decimal point and digit grouping the same whatever the global locale is.
    s.imbue(std::locale::classic());
    s << v;
    return s.str();
}

}  // namespace

// Returns the first limit broken, or an empty string when the shape fits. The sizes and distances
// are those after scaling, in the body's frame.
std::string Collider::placedProblem(const Placed& p, bool onRigidBody) {
    const float half = std::max(p.half.x, p.half.y);
    // Written so that NaN fails too.
    if (!(half <= kMaxHalfExtent))
        return "size too large for the physics: a shape's half size is " + limitText(half) +
               " after the object's scale (at most " + limitText(kMaxHalfExtent) + ")";
    const float distance = std::hypot(p.centre.x, p.centre.y);
    if (!(distance <= kMaxDistance))
        return "offset too far for the physics: a shape sits " + limitText(distance) +
               " from its body (at most " + limitText(kMaxDistance) + ")";
    // The thinner side decides, so a long, thin box is held to its thickness.
    const float least = std::min(p.half.x, p.half.y);
    if (onRigidBody && !(distance <= kMaxDistancePerHalfExtent * least))
        return "offset too far for a shape this small on a RigidBody: " + limitText(distance) +
               " from the body with a half size of " + limitText(least) + " (at most " +
               limitText(kMaxDistancePerHalfExtent) + " times the half size)";
    return {};
}

std::string Collider::limitProblem() const {
    std::vector<ColliderShape> list;
    shapes(list);
    return limitProblem(list);
}

std::string Collider::limitProblem(const std::vector<ColliderShape>& list) const {
    // The body is that of the nearest RigidBody up the chain, else the object's own.
    const SceneObject* bodyObject = &object();
    bool onRigidBody = false;
    // The walk starts at the collider's own object, so a RigidBody there wins over one on a
    // parent.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (o->getComponent<RigidBody>()) {
            bodyObject = o;
            onRigidBody = true;
            break;
        }
    const ShapeKey key = keyOn(*bodyObject);
    for (const ColliderShape& shape : list) {
        std::string problem = placedProblem(place(shape, key), onRigidBody);
        if (!problem.empty()) return problem;
    }
    return {};
}

// Box2D bodies carry no scale, so the key holds the object's full scale and a pivot already
// multiplied by the body's scale: a child at local x 3 under a body scaled by 2 gets a pivot x of
// 6. On the body's own object, pivot and angle keep their defaults.
Collider::ShapeKey Collider::keyOn(const SceneObject& body) const {
    const SceneObject& o = object();
    ShapeKey key;
    const Vec3 s = o.lossyScale();
    key.scale = {s.x, s.y};
    if (&o != &body) {
        // Place under the body: the chain of local transforms down from the body's object.
        Affine rel;
        float angle = 0;
        for (const SceneObject* p = &o; p && p != &body; p = p->parent()) {
            // The walk goes upwards, so each parent's transform is multiplied on the left of what
            // has been gathered below it.
            rel = Affine::trs(p->localPosition(), p->localRotation(), p->localScale()) * rel;
            angle += p->localRotation().z;
        }
        const Vec3 bs = body.lossyScale();
        const Vec3 t = rel.translation();
        key.pivot = {t.x * bs.x, t.y * bs.y};
        key.angleDeg = angle;
    }
    return key;
}

// Compares change stamps, not values, so true means only that the key needs working out again. The
// walk stops short of the body, whose own local position and rotation do not enter the key.
bool Collider::keyMayHaveChanged(const SceneObject& body, uint64_t since) const {
    const SceneObject& o = object();
    if (o.scaleChangedAt() > since) return true;
    for (const SceneObject* p = &o; p && p != &body; p = p->parent())
        if (p->localChangedAt() > since) return true;
    return false;
}

// Scales the centre, then turns it, then adds the pivot; another order would give another place. A
// centre of (1, 0) with scale (2, 1), angle 90 and pivot (6, 0) lands at (6, 2).
Collider::Placed Collider::place(const ColliderShape& shape, const ShapeKey& key) {
    const float rad = key.angleDeg * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 c{shape.center.x * key.scale.x, shape.center.y * key.scale.y};
    Placed p;
    p.centre = {key.pivot.x + cs * c.x - sn * c.y, key.pivot.y + sn * c.x + cs * c.y};
    // A negative scale mirrors the centre but must not make a size negative: at x scale -2, a
    // centre x of 1 goes to -2 while a half width of 0.5 becomes 1.
    const float ax = std::fabs(key.scale.x), ay = std::fabs(key.scale.y);
    if (shape.kind == ColliderShape::Box) {
        p.half = {shape.halfSize.x * ax, shape.halfSize.y * ay};
    } else {
        const float k = shape.radiusScale == ColliderShape::ScaleX   ? ax
                        : shape.radiusScale == ColliderShape::ScaleY ? ay
                                                                     : std::max(ax, ay);
        p.half = {shape.radius * k, shape.radius * k};
    }
    return p;
}

// Null while the collider is detached, and also when its owner has no RigidBody.
RigidBody* Collider::attachedRigidBody() const {
    return owner_ ? owner_->rigidBody : nullptr;
}

// Draws the fixtures Box2D holds rather than the fields, so the outline shows what actually
// collides. Their points are local to the body and go through its transform; depth comes from the
// object, as the physics is flat.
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
            // The modulo joins the last vertex back to the first.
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
            // Sixteen chords of 22.5 degrees each; point(16) comes round to point(0) and closes
            // the ring.
            for (int i = 0; i < kSegments; ++i) draw.line(point(i), point(i + 1), color);
        }
    }
}

}  // namespace gh
