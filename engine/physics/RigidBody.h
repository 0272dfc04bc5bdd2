#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace gh {

class PhysicsWorld;
class Registry;
struct BodyRecord;

enum class BodyType { Dynamic, Kinematic, Static };

// In data: "dynamic", "kinematic" or "static" (or 0, 1, 2).
template <>
struct FieldCodec<BodyType> {
    static constexpr const char* valueType = "body type";
    static void read(const Json& j, BodyType& out, LoadContext& ctx);
    static void write(const BodyType& v, Json& out, const Registry&);
};

// A body that physics moves (dynamic), that moves only by its velocity or directly
// (kinematic), or that stands still (static). Colliders on its object and on children that
// have no RigidBody of their own make up its shape. Its body exists while it is enabled and
// its object is active; a body that comes back starts at rest at the object's pose.
//
// Fields: bodyType ("dynamic"), gravityScale (1), fixedRotation (false), mass (1; the whole
// body's, whatever the size of its colliders), linearDamping (0), interpolate (false).
//
// interpolate: a dynamic body steps at 50 Hz while frames come at the display's rate, so a
// followed object (the player, with the camera on it) would hitch whenever a frame has no
// step. With it, the object's transform shows the pose between the last two steps that the
// time left over in the accumulator reaches: smooth, about one step behind the body. Moves
// made directly (a parent platform carrying it, a respawn) shift the body by as much.
class RigidBody : public Component {
  public:
    static void registerType(Registry& registry);

    BodyType bodyType() const { return bodyType_; }
    // Switching keeps what the body touches touching: no leave/enter events for it.
    void setBodyType(BodyType type);
    bool isKinematic() const { return bodyType_ == BodyType::Kinematic; }

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    float mass() const { return mass_; }
    void setMass(float m);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float d);
    // An instant change of momentum, in mass × world units per second.
    void addImpulse(Vec2 impulse);
    bool interpolate() const { return interpolate_; }
    // The body's position as of the last step (the object's, when it has no body).
    Vec2 bodyPosition() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    BodyType bodyType_ = BodyType::Dynamic;
    float gravityScale_ = 1;
    bool fixedRotation_ = false;
    float mass_ = 1;
    float linearDamping_ = 0;
    bool interpolate_ = false;

    Vec2 velocity_;  // applied when the body is created
    PhysicsWorld* world_ = nullptr;
    BodyRecord* rec_ = nullptr;
};

}  // namespace gh
