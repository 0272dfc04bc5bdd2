#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/SceneSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace gh {

class RigidBody;
class Scene;
class SceneObject;

// One Box2D body and the scene object whose transform it follows: the body of a RigidBody,
// or the static body shared by the colliders of an object that has none.
struct BodyRecord {
    b2Body* body = nullptr;
    SceneObject* object = nullptr;
    RigidBody* rigidBody = nullptr;  // null for the static body of a collider-only object
    std::vector<Collider*> colliders;
    Vec2 lastPosition;  // the object's world pose as last pushed or written
    float lastAngleDeg = 0;
    Vec2 stepFrom;             // interpolating bodies: where the body was when the last step began
    uint64_t seenVersion = 0;  // the object's transform version when last* were taken
    int foreignColliders = 0;  // colliders on objects below this one
    // The object's transform version and layer when its colliders were last looked at.
    uint64_t collidersSeenVersion = 0;
    int collidersSeenLayer = -1;
    bool dying = false;
};

// The per-scene 2D physics world (Box2D). Each frame's physics stage runs fixed steps of
// 1/50 s of scaled time from an accumulator (none while the time scale is 0, at most
// kMaxStepsPerFrame, so a long frame cannot spiral). Around each step:
//  - before it, objects moved directly (their world pose differs from the pose last written)
//    push their pose into their body: kinematic and static bodies go to the object's pose; a
//    dynamic body is teleported keeping its velocity. A dynamic body on a child of a moved
//    object is carried this way, and one that is detached stays where it is.
//  - after it, body poses are copied to the objects (world position through the parent) and
//    the trigger and collision enter/leave events queued during the step are delivered.
//
// Colliders belong to the RigidBody on their own object or the nearest ancestor; an object
// with colliders and no RigidBody above it gets a static body. Enter/leave events are per pair
// of colliders (a collider made of several shapes touching another still enters once) and go
// to every component of each collider's own object. Contacts that blink within a step, or
// through a switch of body type or a rebuild of a collider's shapes (scale flip, move to
// another body), produce no events.
//
// Going away while touching: disabling a collider, deactivating its object or destroying it
// ends its contacts at once: the leave events are delivered before the call returns (or right
// after the event being delivered, when it happens inside a contact hook), to the other side,
// and to the collider's own object too unless it is being destroyed. An enter already queued
// when a collider goes away is still delivered first, so every enter has its leave. Nothing is
// delivered while a scene is torn down.
//
// Contacts need a dynamic body on at least one side (Box2D): a moving trigger that should meet
// static level geometry needs a dynamic body (gravityScale 0 if it is moved directly).
class PhysicsWorld : public SceneSystem {
  public:
    static constexpr float kStepSeconds = 1.0f / 50.0f;
    static constexpr int kMaxStepsPerFrame = 5;

    PhysicsWorld(Scene& scene, const PhysicsSettings& settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStage(float scaledDt) override;
    void objectDestroyed(SceneObject& object) override;

    // The first collider on a layer of the mask that overlaps the circle, or null. Triggers
    // count only when asked. Sees the bodies as of the last step, plus what was added since.
    Collider* overlapCircle(Vec2 centre, float radius, LayerMask mask,
                            bool includeTriggers = false) const;

    const PhysicsSettings& settings() const { return settings_; }
    bool layersCollide(int a, int b) const { return settings_.collides(a, b); }
    Vec2 gravity() const;
    void setGravity(Vec2 g);
    uint64_t stepCount() const { return stepCount_; }
    size_t bodyCount() const { return records_.size(); }
    // The Box2D world itself, only for measuring it beside the runtime (bench/); everything
    // else goes through this class.
    const b2World& box2dWorld() const { return world_; }

  private:
    friend class RigidBody;
    friend class Collider;

    // Called by the components.
    void addRigidBody(RigidBody& rb);
    void removeRigidBody(RigidBody& rb);
    void changeBodyType(RigidBody& rb);
    void applyMass(BodyRecord& rec);
    void attachCollider(Collider& c);
    // Ends a collider's contacts for good (disabled, deactivated or destroyed).
    void detachCollider(Collider& c);
    // Rebuilds a collider's shapes keeping its contacts (no leave/enter for what still touches).
    void rebuildCollider(Collider& c);

    // Internals.
    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const {
            auto h = std::hash<const void*>();
            return h(k.a) * 31u ^ h(k.b);
        }
    };
    struct PairState {
        Collider* first = nullptr;  // lower serial: delivered first
        Collider* second = nullptr;
        int count = 0;           // touching shape contacts
        bool reported = false;   // enter delivered, leave not yet
        bool trigger = false;    // a trigger pair (fixed at enter)
        bool pending = false;    // in pending_
        uint64_t holdUntil = 0;  // no leave before this step (shapes being rebuilt)
        uint64_t seq = 0;        // creation order, for a stable order of leave events
    };
    struct QueuedEvent {
        Collider* a;
        Collider* b;
        bool enter;
        bool trigger;
        bool toA, toB;
    };

    void step();
    void syncBeforeStep();
    void writeBack();
    // Interpolated bodies: direct moves shift the body, and the shown pose is in between.
    static bool interpolates(const BodyRecord& rec);
    void carryInterpolated();
    void showInterpolated();
    void evaluatePending();
    void flush();
    void deliver(Collider& own, Collider& other, const QueuedEvent& e);
    bool tearingDown() const;

    BodyRecord* resolveOwner(Collider& c, const BodyRecord* excluding = nullptr);
    BodyRecord& staticRecordFor(SceneObject& o);
    void releaseRecordIfUnused(BodyRecord* rec);
    void eraseRecord(BodyRecord* rec);
    void linkCollider(Collider& c, BodyRecord& owner);
    void unlinkCollider(Collider& c);
    static Collider::ShapeKey shapeKey(const Collider& c, const BodyRecord& rec);
    void buildFixtures(Collider& c);
    void destroyFixtures(Collider& c);
    void holdPairsOf(const Collider& c);
    void endPairsOf(Collider& c);
    void moveCollider(Collider& c, BodyRecord* to);
    void wakeAround(const std::vector<b2Fixture*>& fixtures);

    // Box2D's contact hooks, called through Box2D (PhysicsWorld.cpp), which keeps Box2D's
    // headers out of everything that includes this one.
    struct Box2D;
    void BeginContact(b2Contact* contact);
    void EndContact(b2Contact* contact);
    bool ShouldCollide(b2Fixture* a, b2Fixture* b);
    void touch(b2Contact* contact, int delta);

    Scene& scene_;
    PhysicsSettings settings_;
    std::unique_ptr<Box2D> box2d_;
    b2World& world_;  // box2d_'s world
    double accumulator_ = 0;
    uint64_t stepCount_ = 0;
    uint64_t nextSerial_ = 1;
    uint64_t nextPairSeq_ = 1;
    bool dispatching_ = false;

    std::vector<std::unique_ptr<BodyRecord>> records_;
    std::vector<BodyRecord*> interpolated_;  // records of RigidBodies that interpolate
    uint64_t syncedChanges_ = ~uint64_t{0};  // the scene's change count at the last sync
    std::unordered_map<const SceneObject*, BodyRecord*> staticRecords_;
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
    std::vector<PairKey> pending_, pendingNext_;
    std::vector<QueuedEvent> events_;
    // Scratch space reused every step.
    std::vector<std::pair<int, BodyRecord*>> writeOrder_;
    std::vector<Collider*> reattach_;
    std::vector<ColliderShape> shapeScratch_;
};

}  // namespace gh
