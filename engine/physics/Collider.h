#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

class b2Fixture;

namespace gh {

class PhysicsWorld;
class RigidBody;
struct BodyRecord;

// One simple shape of a collider, in its object's local space before scale.
struct ColliderShape {
    enum Kind { Box, Circle } kind = Box;
    Vec2 center;
    Vec2 halfSize;     // Box
    float radius = 0;  // Circle
    // Which axis of the object's scale scales the radius (a circle stays a circle).
    enum RadiusScale { ScaleMax, ScaleX, ScaleY } radiusScale = ScaleMax;
};

// Base of every collider. Its shapes join the RigidBody on its object or the nearest
// ancestor, or a static body of its own object when there is none, and take the object's
// layer and world scale. While disabled (or its object inactive) it has no shapes and no
// contacts; see PhysicsWorld for the events that disabling it produces.
class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    // A switch ends the contacts as they were (leave events) and starts afresh.
    void setTrigger(bool trigger);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 o);

    // The RigidBody its shapes are part of, or null for a static collider.
    RigidBody* attachedRigidBody() const;
    bool attached() const { return owner_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDrawDebug(DebugDraw& draw) override;

  protected:
    // The collider's shapes in its object's local space, before the object's scale.
    virtual void shapes(std::vector<ColliderShape>& out) const = 0;
    // Subclasses call this when a field that shapes() reads changes.
    void shapeChanged();

    // Registers the fields every collider has: isTrigger, friction, bounciness, offset, and
    // the load check that its shapes fit the physics.
    template <class T>
    static TypeBuilder<T>& commonFields(TypeBuilder<T>& b) {
        return b.field("isTrigger", &Collider::isTrigger_)
            .field("friction", &Collider::friction_)
            .field("bounciness", &Collider::bounciness_)
            .field("offset", &Collider::offset_)
            .validate([](const T& c) { return c.limitProblem(); });
    }

    // What about these shapes, placed as the object is, the physics cannot take; empty when
    // they fit. Box2D asserts on shapes too large, too far from their body, or too small
    // for their distance on a RigidBody (its mass and inertia are lost to rounding).
    std::string limitProblem() const;
    std::string limitProblem(const std::vector<ColliderShape>& shapes) const;

  private:
    friend class PhysicsWorld;
    // A shape as its body holds it: centre from the body's origin and half extents.
    struct Placed {
        Vec2 centre;
        Vec2 half;  // a circle's radius in both
    };
    static std::string placedProblem(const Placed& p, bool onRigidBody);
    // The transform from the object's local space to its body's, as last built. Shapes are
    // rebuilt when it changes.
    struct ShapeKey {
        Vec2 pivot;
        float angleDeg = 0;
        Vec2 scale;
        int layer = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    // The key of its shapes on the body of `body` (its own object or one above it); the layer
    // is left to the caller.
    ShapeKey keyOn(const SceneObject& body) const;
    // Whether what keyOn(body) reads may have changed after the scene's change count
    // `since`: the local transforms from its object up to the body's, and its world scale.
    // A body moving or turning leaves the key of every collider on it as it was.
    bool keyMayHaveChanged(const SceneObject& body, uint64_t since) const;
    // One shape as a body holds it, placed by its key.
    static Placed place(const ColliderShape& shape, const ShapeKey& key);

    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    Vec2 offset_;

    PhysicsWorld* world_ = nullptr;
    BodyRecord* owner_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    ShapeKey key_;
    uint64_t keyVersion_ = 0;  // its object's transform version when key_ was last checked
    uint64_t keyStamp_ = 0;    // the scene's change count then
    SceneObject* parentSeen_ = nullptr;  // the object's parent when attached
    int layer_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace gh
