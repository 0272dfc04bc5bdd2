#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace gh {

namespace {

// Shapes thinner than this (a collider scaled to nothing) are left out: Box2D cannot take them.
constexpr float kMinExtent = 1e-3f;
// Steps a contact ended by a rebuild has to begin again before its leave is delivered.
constexpr uint64_t kRebuildGraceSteps = 2;

Collider* colliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

struct Pose {
    Vec2 position;
    float angleDeg;
};
int layerKey(const SceneObject& o) {
    return (o.layer() >= 0 && o.layer() < 32) ? o.layer() : 0;
}

Pose worldPose(const SceneObject& o) {
    const Vec3 p = o.position();
    return {{p.x, p.y}, o.rotation().z};
}

// Wakes every non-static body with a shape in the queried box.
struct Waker final : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
        b2Body* b = f->GetBody();
        if (b->GetType() != b2_staticBody && !b->IsAwake()) b->SetAwake(true);
        return true;
    }
};

}  // namespace

// The Box2D world and the hooks it calls back, which forward to the PhysicsWorld.
struct PhysicsWorld::Box2D final : b2ContactListener, b2ContactFilter {
    Box2D(PhysicsWorld& owner, Vec2 gravity) : owner(owner), world(b2Vec2(gravity.x, gravity.y)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }
    void BeginContact(b2Contact* contact) override { owner.BeginContact(contact); }
    void EndContact(b2Contact* contact) override { owner.EndContact(contact); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return owner.ShouldCollide(a, b); }

    PhysicsWorld& owner;
    b2World world;
};

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsSettings& settings)
    : scene_(scene),
      settings_(settings),
      box2d_(std::make_unique<Box2D>(*this, settings.gravity)),
      world_(box2d_->world) {}

PhysicsWorld::~PhysicsWorld() {
    // Objects go before systems, so nothing should be left; never leave a dangling handle.
    for (auto& rec : records_) {
        if (rec->rigidBody) rec->rigidBody->rec_ = nullptr;
        for (Collider* c : rec->colliders) {
            c->owner_ = nullptr;
            c->fixtures_.clear();
        }
    }
}

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = world_.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setGravity(Vec2 g) {
    world_.SetGravity(b2Vec2(g.x, g.y));
    for (auto& rec : records_)
        if (rec->body->GetType() != b2_staticBody) rec->body->SetAwake(true);
}

bool PhysicsWorld::tearingDown() const {
    // While a scene is replaced (or the runtime ends) the active scene is another one.
    return scene_.runtime().scene() != &scene_;
}

// ---- frame stage ----

void PhysicsWorld::physicsStage(float scaledDt) {
    carryInterpolated();
    if (scaledDt > 0) accumulator_ += scaledDt;
    int steps = 0;
    // The slack lets frames of exactly one step (1/50 s in float) step every frame.
    while (accumulator_ + 1e-6 >= kStepSeconds) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = std::fmod(accumulator_, static_cast<double>(kStepSeconds));
            break;
        }
        accumulator_ = std::max(0.0, accumulator_ - kStepSeconds);
        step();
        ++steps;
    }
    showInterpolated();
}

bool PhysicsWorld::interpolates(const BodyRecord& rec) {
    return rec.rigidBody && rec.rigidBody->interpolate_ && rec.body->GetType() == b2_dynamicBody;
}

void PhysicsWorld::carryInterpolated() {
    // The shown pose is not the body's, so a direct move is a shift of both, not a teleport
    // to the shown pose. Done before any step, so a frame without one keeps the move too.
    for (BodyRecord* recPtr : interpolated_) {
        BodyRecord& rec = *recPtr;
        if (!interpolates(rec) || rec.object->transformVersion() == rec.seenVersion) continue;
        const Pose pose = worldPose(*rec.object);
        if (pose.position == rec.lastPosition && pose.angleDeg == rec.lastAngleDeg) {
            rec.seenVersion = rec.object->transformVersion();
            continue;
        }
        const Vec2 d = pose.position - rec.lastPosition;
        const b2Vec2 p = rec.body->GetPosition();
        rec.body->SetTransform(b2Vec2(p.x + d.x, p.y + d.y), pose.angleDeg * kDegToRad);
        rec.body->SetAwake(true);
        rec.stepFrom = rec.stepFrom + d;
        rec.lastPosition = pose.position;
        rec.lastAngleDeg = pose.angleDeg;
        rec.seenVersion = rec.object->transformVersion();
    }
}

void PhysicsWorld::showInterpolated() {
    const float alpha = static_cast<float>(std::clamp(accumulator_ / kStepSeconds, 0.0, 1.0));
    for (BodyRecord* recPtr : interpolated_) {
        BodyRecord& rec = *recPtr;
        if (!interpolates(rec) || !rec.body->IsAwake()) continue;
        const b2Vec2 p = rec.body->GetPosition();
        const Vec2 shown = rec.stepFrom + (Vec2(p.x, p.y) - rec.stepFrom) * alpha;
        SceneObject& o = *rec.object;
        o.setPosition({shown.x, shown.y, o.position().z});
        // The angle is left as it was (a hook may have turned the object during the step),
        // so the next frame compares the whole pose.
        rec.lastPosition = worldPose(o).position;
    }
}

void PhysicsWorld::step() {
    syncBeforeStep();
    for (BodyRecord* rec : interpolated_)
        if (interpolates(*rec))
            rec->stepFrom = {rec->body->GetPosition().x, rec->body->GetPosition().y};
    world_.Step(kStepSeconds, 8, 3);
    ++stepCount_;
    writeBack();
    evaluatePending();
    flush();
}

void PhysicsWorld::syncBeforeStep() {
    // No object moved, turned, scaled, changed parent or layer since the last look (the body
    // poses written after a step count as moves): nothing to compare.
    if (scene_.changeCount() == syncedChanges_) return;
    reattach_.clear();
    for (size_t i = 0; i < records_.size(); ++i) {
        BodyRecord& rec = *records_[i];
        // Nothing to compare while the transform is as it was when last seen.
        const uint64_t version = rec.object->transformVersion();
        const Pose pose = version == rec.seenVersion ? Pose{rec.lastPosition, rec.lastAngleDeg}
                                                     : worldPose(*rec.object);
        rec.seenVersion = version;
        if (pose.position != rec.lastPosition || pose.angleDeg != rec.lastAngleDeg) {
            // Moved directly since the last step: the transform wins. SetTransform keeps the
            // velocity of a dynamic body.
            b2Body* b = rec.body;
            b->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angleDeg * kDegToRad);
            rec.lastPosition = pose.position;
            rec.lastAngleDeg = pose.angleDeg;
            if (b->GetType() != b2_staticBody) {
                // Awake, a kinematic body meets what sleeps where it arrives: Box2D updates
                // its contacts and wakes a body it starts to touch.
                b->SetAwake(true);
            } else {
                // Bodies asleep where a static one arrives would not notice it.
                for (Collider* c : rec.colliders) wakeAround(c->fixtures_);
            }
        }
        // Colliders all on the body's own object, whose transform (parent included) and layer
        // are as they were when they were last looked at: nothing of theirs to look at.
        const int layer = layerKey(*rec.object);
        if (rec.foreignColliders == 0 && version == rec.collidersSeenVersion &&
            layer == rec.collidersSeenLayer)
            continue;
        rec.collidersSeenVersion = version;
        rec.collidersSeenLayer = layer;
        for (Collider* c : rec.colliders) {
            if (c->object().parent() != c->parentSeen_) {
                reattach_.push_back(c);
                continue;
            }
            // Scale, layer or the place under the body changed: rebuild its shapes. The key
            // is worked out only when the layer or what it is made of may have changed, not
            // when only the body moved.
            const SceneObject& o = c->object();
            if (o.transformVersion() == c->keyVersion_ && layerKey(o) == c->key_.layer) continue;
            if (layerKey(o) != c->key_.layer || c->keyMayHaveChanged(*rec.object, c->keyStamp_)) {
                if (!(shapeKey(*c, rec) == c->key_)) {
                    rebuildCollider(*c);
                    continue;
                }
                c->keyStamp_ = scene_.changeCount();
            }
            c->keyVersion_ = o.transformVersion();
        }
    }
    // Reparented colliders may belong to another body now.
    for (Collider* c : reattach_) {
        if (!c->owner_) continue;
        c->parentSeen_ = c->object().parent();
        BodyRecord* to = resolveOwner(*c);
        if (to != c->owner_)
            moveCollider(*c, to);
        else if (!(shapeKey(*c, *to) == c->key_))  // a body's own object: nothing changes
            rebuildCollider(*c);
    }
    syncedChanges_ = scene_.changeCount();
}

void PhysicsWorld::writeBack() {
    writeOrder_.clear();
    bool nested = false;
    for (auto& recPtr : records_) {
        BodyRecord& rec = *recPtr;
        const b2Body* b = rec.body;
        if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
        const b2Vec2 p = b->GetPosition();
        const bool rotates = rec.rigidBody && !rec.rigidBody->fixedRotation_;
        if (p.x == rec.lastPosition.x && p.y == rec.lastPosition.y &&
            (!rotates || b->GetAngle() / kDegToRad == rec.lastAngleDeg))
            continue;
        int depth = 0;
        for (const SceneObject* o = rec.object->parent(); o; o = o->parent()) ++depth;
        nested = nested || depth > 0;
        writeOrder_.push_back({depth, &rec});
    }
    // Parents first, so a child's world position is set through its parent's new pose.
    if (nested)
        std::sort(writeOrder_.begin(), writeOrder_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, rec] : writeOrder_) {
        SceneObject& o = *rec->object;
        const b2Body* b = rec->body;
        const b2Vec2 p = b->GetPosition();
        o.setPosition({p.x, p.y, o.position().z});
        if (rec->rigidBody && !rec->rigidBody->fixedRotation_) {
            const float parentZ = o.parent() ? o.parent()->rotation().z : 0.0f;
            const Vec3 lr = o.localRotation();
            o.setLocalRotation({lr.x, lr.y, b->GetAngle() / kDegToRad - parentZ});
        }
    }
    // What the objects read back is the pose a direct move is compared with.
    for (auto& [depth, rec] : writeOrder_) {
        const Pose pose = worldPose(*rec->object);
        rec->lastPosition = pose.position;
        rec->lastAngleDeg = pose.angleDeg;
        rec->seenVersion = rec->object->transformVersion();
    }
}

// ---- contact pairs and events ----

void PhysicsWorld::BeginContact(b2Contact* contact) {
    touch(contact, +1);
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    touch(contact, -1);
}

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const Collider* ca = colliderOf(a);
    const Collider* cb = colliderOf(b);
    if (!ca || !cb) return true;
    return settings_.collides(ca->layer_, cb->layer_);
}

void PhysicsWorld::touch(b2Contact* contact, int delta) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* ca = colliderOf(fa);
    Collider* cb = colliderOf(fb);
    if (!ca || !cb || ca == cb) return;
    const PairKey key = std::less<const Collider*>()(ca, cb) ? PairKey{ca, cb} : PairKey{cb, ca};
    auto [it, inserted] = pairs_.try_emplace(key);
    PairState& ps = it->second;
    if (inserted) {
        ps.first = ca->serial_ < cb->serial_ ? ca : cb;
        ps.second = ps.first == ca ? cb : ca;
        ps.seq = nextPairSeq_++;
    }
    if (delta > 0) {
        if (ps.count == 0 && !ps.reported) ps.trigger = fa->IsSensor() || fb->IsSensor();
        ++ps.count;
    } else if (ps.count > 0) {
        --ps.count;
    }
    // Judged after the step, so shapes of one collider taking over from one another (a body
    // crossing the seam of two tile rectangles) make no events.
    if (!ps.pending) {
        ps.pending = true;
        pending_.push_back(key);
    }
}

void PhysicsWorld::evaluatePending() {
    pendingNext_.clear();
    for (const PairKey& key : pending_) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        PairState& ps = it->second;
        if (!ps.pending) continue;
        if (ps.count > 0) {
            ps.pending = false;
            if (!ps.reported) {
                ps.reported = true;
                events_.push_back({ps.first, ps.second, true, ps.trigger, true, true});
            }
            continue;
        }
        if (ps.reported) {
            if (ps.holdUntil > stepCount_) {
                pendingNext_.push_back(key);
                continue;
            }
            events_.push_back({ps.first, ps.second, false, ps.trigger, true, true});
        }
        pairs_.erase(it);
    }
    std::swap(pending_, pendingNext_);
}

void PhysicsWorld::flush() {
    if (dispatching_) return;  // the delivery loop below picks the new events up
    dispatching_ = true;
    struct Reset {
        PhysicsWorld* w;
        ~Reset() {
            w->dispatching_ = false;
            w->events_.clear();
        }
    } reset{this};
    for (size_t i = 0; i < events_.size(); ++i) {
        const QueuedEvent e = events_[i];  // hooks may queue more and move the vector
        if (tearingDown()) continue;
        if (e.toA) deliver(*e.a, *e.b, e);
        if (e.toB) deliver(*e.b, *e.a, e);
    }
}

void PhysicsWorld::deliver(Collider& own, Collider& other, const QueuedEvent& e) {
    SceneObject& o = own.object();
    if (o.destroyed()) return;
    Contact contact;
    contact.otherCollider = &other;
    contact.other = &other.object();
    contact.otherTag = other.object().tag;
    contact.ownCollider = &own;
    // By index: a hook may add components.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (e.trigger) {
            if (e.enter)
                c->onTriggerEnter(contact);
            else
                c->onTriggerLeave(contact);
        } else {
            if (e.enter)
                c->onCollisionEnter(contact);
            else
                c->onCollisionLeave(contact);
        }
    }
}

void PhysicsWorld::holdPairsOf(const Collider& c) {
    for (auto& [key, ps] : pairs_)
        if ((key.a == &c || key.b == &c) && ps.reported)
            ps.holdUntil = stepCount_ + kRebuildGraceSteps;
}

void PhysicsWorld::endPairsOf(Collider& c) {
    std::vector<std::pair<uint64_t, PairKey>> mine;
    for (auto& [key, ps] : pairs_)
        if (key.a == &c || key.b == &c) mine.push_back({ps.seq, key});
    std::sort(mine.begin(), mine.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    const bool toSelf = !c.object().destroyed();
    for (auto& [seq, key] : mine) {
        auto it = pairs_.find(key);
        const PairState ps = it->second;
        pairs_.erase(it);
        if (!ps.reported) continue;
        const bool selfFirst = ps.first == &c;
        events_.push_back({ps.first, ps.second, false, ps.trigger, selfFirst ? toSelf : true,
                           selfFirst ? true : toSelf});
    }
}

// ---- bodies and colliders ----

BodyRecord* PhysicsWorld::resolveOwner(Collider& c, const BodyRecord* excluding) {
    for (SceneObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
                if (rb->rec_ && rb->rec_ != excluding && !rb->rec_->dying) return rb->rec_;
    return &staticRecordFor(c.object());
}

BodyRecord& PhysicsWorld::staticRecordFor(SceneObject& o) {
    if (auto it = staticRecords_.find(&o); it != staticRecords_.end()) return *it->second;
    auto rec = std::make_unique<BodyRecord>();
    rec->object = &o;
    const Pose pose = worldPose(o);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = pose.angleDeg * kDegToRad;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = world_.CreateBody(&def);
    rec->lastPosition = pose.position;
    rec->lastAngleDeg = pose.angleDeg;
    BodyRecord& ref = *rec;
    staticRecords_[&o] = &ref;
    records_.push_back(std::move(rec));
    return ref;
}

void PhysicsWorld::eraseRecord(BodyRecord* rec) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [rec](const auto& r) { return r.get() == rec; });
    if (it != records_.end()) records_.erase(it);
}

void PhysicsWorld::releaseRecordIfUnused(BodyRecord* rec) {
    if (!rec || rec->rigidBody || !rec->colliders.empty()) return;
    staticRecords_.erase(rec->object);
    world_.DestroyBody(rec->body);
    eraseRecord(rec);
}

void PhysicsWorld::addRigidBody(RigidBody& rb) {
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRecord>();
    SceneObject& o = rb.object();
    rec->object = &o;
    rec->rigidBody = &rb;
    const Pose pose = worldPose(o);
    b2BodyDef def;
    def.type = toBox2d(rb.bodyType_);
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = pose.angleDeg * kDegToRad;
    def.fixedRotation = rb.fixedRotation_;
    def.gravityScale = rb.gravityScale_;
    def.linearDamping = rb.linearDamping_;
    def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    rec->body = world_.CreateBody(&def);
    rec->lastPosition = pose.position;
    rec->lastAngleDeg = pose.angleDeg;
    rec->stepFrom = pose.position;
    rb.rec_ = rec.get();
    if (rb.interpolate_) interpolated_.push_back(rec.get());
    records_.push_back(std::move(rec));
    applyMass(*rb.rec_);

    // Colliders already in the world under this object now belong to this body (unless a
    // nearer RigidBody holds them).
    std::vector<Collider*> found;
    auto collect = [&](auto& self, SceneObject& obj) -> void {
        for (auto& comp : obj.components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->owner_) found.push_back(c);
        for (SceneObject* child : obj.children()) self(self, *child);
    };
    collect(collect, o);
    for (Collider* c : found) {
        BodyRecord* to = resolveOwner(*c);
        if (to != c->owner_) moveCollider(*c, to);
    }
}

void PhysicsWorld::removeRigidBody(RigidBody& rb) {
    BodyRecord* rec = rb.rec_;
    if (!rec) return;
    rec->dying = true;
    const std::vector<Collider*> colliders = rec->colliders;
    for (Collider* c : colliders) {
        if (c->isActiveAndEnabled())
            moveCollider(*c, resolveOwner(*c, rec));  // only the body went: keep the shapes
        else
            detachCollider(*c);  // going away with the object
    }
    rb.velocity_ = {};
    rb.rec_ = nullptr;
    std::erase(interpolated_, rec);
    world_.DestroyBody(rec->body);
    eraseRecord(rec);
}

void PhysicsWorld::changeBodyType(RigidBody& rb) {
    BodyRecord* rec = rb.rec_;
    if (!rec) return;
    for (Collider* c : rec->colliders) holdPairsOf(*c);
    b2Body* b = rec->body;
    b->SetType(toBox2d(rb.bodyType_));
    // Finds the new contacts at the next step rather than the one after.
    b->SetTransform(b->GetPosition(), b->GetAngle());
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    rec->stepFrom = {b->GetPosition().x, b->GetPosition().y};
    applyMass(*rec);
    for (Collider* c : rec->colliders) wakeAround(c->fixtures_);
}

void PhysicsWorld::applyMass(BodyRecord& rec) {
    if (!rec.rigidBody || rec.body->GetType() != b2_dynamicBody) return;
    rec.body->ResetMassData();
    b2MassData md;
    rec.body->GetMassData(&md);
    const float wanted = rec.rigidBody->mass_ > 0 ? rec.rigidBody->mass_ : md.mass;
    if (md.mass > 0) md.I *= wanted / md.mass;
    md.mass = wanted;
    rec.body->SetMassData(&md);
}

void PhysicsWorld::linkCollider(Collider& c, BodyRecord& owner) {
    c.owner_ = &owner;
    c.parentSeen_ = c.object().parent();
    owner.colliders.push_back(&c);
    if (&c.object() != owner.object) ++owner.foreignColliders;
}

void PhysicsWorld::unlinkCollider(Collider& c) {
    if (!c.owner_) return;
    std::erase(c.owner_->colliders, &c);
    if (&c.object() != c.owner_->object) --c.owner_->foreignColliders;
    c.owner_ = nullptr;
}

void PhysicsWorld::attachCollider(Collider& c) {
    if (c.owner_) return;
    c.world_ = this;
    if (!c.serial_) c.serial_ = nextSerial_++;
    linkCollider(c, *resolveOwner(c));
    buildFixtures(c);
}

void PhysicsWorld::detachCollider(Collider& c) {
    if (!c.owner_) return;
    BodyRecord* from = c.owner_;
    destroyFixtures(c);
    unlinkCollider(c);
    releaseRecordIfUnused(from);
    endPairsOf(c);
    flush();
}

void PhysicsWorld::rebuildCollider(Collider& c) {
    if (!c.owner_) return;
    holdPairsOf(c);
    destroyFixtures(c);
    buildFixtures(c);
}

void PhysicsWorld::moveCollider(Collider& c, BodyRecord* to) {
    if (!c.owner_ || c.owner_ == to) return;
    holdPairsOf(c);
    BodyRecord* from = c.owner_;
    destroyFixtures(c);
    unlinkCollider(c);
    releaseRecordIfUnused(from);
    linkCollider(c, *to);
    buildFixtures(c);
}

Collider::ShapeKey PhysicsWorld::shapeKey(const Collider& c, const BodyRecord& rec) {
    Collider::ShapeKey key = c.keyOn(*rec.object);
    key.layer = layerKey(c.object());
    return key;
}

void PhysicsWorld::buildFixtures(Collider& c) {
    BodyRecord& rec = *c.owner_;
    const Collider::ShapeKey key = shapeKey(c, rec);
    c.key_ = key;
    c.keyVersion_ = c.object().transformVersion();
    c.keyStamp_ = scene_.changeCount();
    c.layer_ = key.layer;

    shapeScratch_.clear();
    c.shapes(shapeScratch_);
    const float rad = key.angleDeg * kDegToRad;
    const bool onRigidBody = rec.rigidBody != nullptr;
    std::string refused;
    // Shapes the physics cannot take (scaled or moved too far at run time; data that does it
    // is refused at load) are left out rather than trip Box2D's assertions.
    auto fits = [&](const Collider::Placed& at) {
        std::string problem = Collider::placedProblem(at, onRigidBody);
        if (problem.empty()) return true;
        if (refused.empty()) refused = std::move(problem);
        return false;
    };
    for (const ColliderShape& shape : shapeScratch_) {
        const Collider::Placed at = Collider::place(shape, key);
        const b2Vec2 centre(at.centre.x, at.centre.y);
        b2FixtureDef fd;
        fd.friction = c.friction_;
        fd.restitution = c.bounciness_;
        fd.density = c.isTrigger_ ? 0.0f : 1.0f;  // triggers add no mass
        fd.isSensor = c.isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        if (shape.kind == ColliderShape::Box) {
            const float hx = at.half.x, hy = at.half.y;
            if (hx < kMinExtent || hy < kMinExtent || !fits(at)) continue;
            b2PolygonShape box;
            box.SetAsBox(hx, hy, centre, rad);
            fd.shape = &box;
            c.fixtures_.push_back(rec.body->CreateFixture(&fd));
        } else {
            const float r = at.half.x;
            if (r < kMinExtent || !fits(at)) continue;
            b2CircleShape circle;
            circle.m_p = centre;
            circle.m_radius = r;
            fd.shape = &circle;
            c.fixtures_.push_back(rec.body->CreateFixture(&fd));
        }
    }
    if (!refused.empty())
        scene_.runtime().log().error(c.typeName() + " on '" + c.object().idPath() +
                                     "': shapes left out of the physics: " + refused);
    applyMass(rec);
    wakeAround(c.fixtures_);
}

void PhysicsWorld::destroyFixtures(Collider& c) {
    if (!c.owner_) return;
    b2Body* body = c.owner_->body;
    // Newest first: Box2D keeps a body's fixtures newest first and finds each one by walking
    // that list, so the other order takes quadratic time on a tile map of many rectangles.
    for (auto f = c.fixtures_.rbegin(); f != c.fixtures_.rend(); ++f)
        body->DestroyFixture(*f);  // ends its contacts at once
    c.fixtures_.clear();
    applyMass(*c.owner_);
}

void PhysicsWorld::wakeAround(const std::vector<b2Fixture*>& fixtures) {
    Waker waker;
    for (b2Fixture* f : fixtures)
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
            world_.QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld::objectDestroyed(SceneObject& object) {
    // The components' disable hooks have already taken everything out; this is a safety net.
    if (auto it = staticRecords_.find(&object); it != staticRecords_.end()) {
        const std::vector<Collider*> colliders = it->second->colliders;
        for (Collider* c : colliders) detachCollider(*c);
    }
    for (auto& comp : object.components())
        if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->rec_) removeRigidBody(*rb);
}

// ---- queries ----

Collider* PhysicsWorld::overlapCircle(Vec2 centre, float radius, LayerMask mask,
                                      bool includeTriggers) const {
    struct Query final : b2QueryCallback {
        b2CircleShape circle;
        b2Transform xf;
        LayerMask mask;
        bool includeTriggers = false;
        Collider* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider* c = colliderOf(f);
            if (!c || (f->IsSensor() && !includeTriggers) || !mask.contains(c->layer_)) return true;
            // The tree holds fattened boxes: confirm with the real shapes.
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                if (b2TestOverlap(&circle, 0, f->GetShape(), i, xf, f->GetBody()->GetTransform())) {
                    found = c;
                    return false;
                }
            }
            return true;
        }
    } q;
    const float r = std::max(radius, 0.0f);
    q.circle.m_radius = r;
    q.xf.Set(b2Vec2(centre.x, centre.y), 0.0f);
    q.mask = mask;
    q.includeTriggers = includeTriggers;
    b2AABB box;
    box.lowerBound.Set(centre.x - r, centre.y - r);
    box.upperBound.Set(centre.x + r, centre.y + r);
    world_.QueryAABB(&q, box);
    return q.found;
}

}  // namespace gh
