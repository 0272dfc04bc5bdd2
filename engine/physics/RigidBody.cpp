/*
 * Puts a body's settings in plain fields and passes changes on to a live Box2D body. Enabling
 * hands the component to PhysicsWorld and disabling takes it back; in between, a non-null rec_
 * means that a body exists. Setters store the field first and touch the body only when rec_ is
 * set, so settings can be changed at any time.
 */
#include "engine/physics/RigidBody.h"

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/PhysicsWorld.h"

namespace gh {

void FieldCodec<BodyType>::read(const Json& j, BodyType& out, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "dynamic")
            out = BodyType::Dynamic;
        else if (s == "kinematic")
            out = BodyType::Kinematic;
        else if (s == "static")
            out = BodyType::Static;
        else
            ctx.fail("expected \"dynamic\", \"kinematic\" or \"static\", got \"" + s + "\"");
        return;
    }
    // Starts out of range, so a value that is never filled in is caught by the check below.
    int v = -1;
    FieldCodec<int>::read(j, v, ctx);
    if (v < 0 || v > 2) ctx.fail("body type must be 0 (dynamic), 1 (kinematic) or 2 (static)");
    // Relies on the enumerators' order: reordering BodyType would change the meaning of numbers in
    // data.
    out = static_cast<BodyType>(v);
}

void FieldCodec<BodyType>::write(const BodyType& v, Json& out, const Registry&) {
    out = v == BodyType::Kinematic ? "kinematic" : v == BodyType::Static ? "static" : "dynamic";
}

void RigidBody::registerType(Registry& registry) {
    registry.component<RigidBody>("RigidBody")
        .field("bodyType", &RigidBody::bodyType_)
        .field("gravityScale", &RigidBody::gravityScale_)
        .field("fixedRotation", &RigidBody::fixedRotation_)
        .field("mass", &RigidBody::mass_)
        .field("linearDamping", &RigidBody::linearDamping_)
        .field("interpolate", &RigidBody::interpolate_);
}

void RigidBody::onEnable() {
    world_ = &scene().system<PhysicsWorld>();
    world_->addRigidBody(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->removeRigidBody(*this);
}

void RigidBody::setBodyType(BodyType type) {
    if (type == bodyType_) return;
    const BodyType old = bodyType_;
    bodyType_ = type;
    if (!rec_) return;
    // A body made kinematic stops: it moves only by what it is told from then on.
    if (old == BodyType::Dynamic && type == BodyType::Kinematic) {
        // Box2D applies no forces to a kinematic body, so one switched while falling at 5 units
        // per second would keep that speed.
        rec_->body->SetLinearVelocity(b2Vec2(0, 0));
        rec_->body->SetAngularVelocity(0);
    }
    world_->changeBodyType(*this);
}

Vec2 RigidBody::velocity() const {
    if (!rec_) return velocity_;
    const b2Vec2 v = rec_->body->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody::setVelocity(Vec2 v) {
    if (rec_)
        rec_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
    else
        velocity_ = v;
}

void RigidBody::setGravityScale(float s) {
    gravityScale_ = s;
    if (!rec_) return;
    rec_->body->SetGravityScale(s);
    // Box2D does not wake a body for a new gravity scale; a sleeping one would stay where it
    // hangs.
    if (rec_->body->GetType() != b2_staticBody) rec_->body->SetAwake(true);
}

void RigidBody::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (!rec_) return;
    rec_->body->SetFixedRotation(fixed);
    // Has to follow SetFixedRotation, which makes Box2D recompute the mass from the fixtures and
    // so drops the value from mass_.
    world_->applyMass(*rec_);
}

void RigidBody::setMass(float m) {
    mass_ = m;
    if (rec_) world_->applyMass(*rec_);
}

void RigidBody::setLinearDamping(float d) {
    linearDamping_ = d;
    if (rec_) rec_->body->SetLinearDamping(d);
}

void RigidBody::addImpulse(Vec2 impulse) {
    // Applied at the centre, so it adds no spin; an impulse of 6 on mass 2 adds 3 to the speed. It
    // wakes a sleeping body, and without a body it is dropped, not stored.
    if (rec_) rec_->body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

Vec2 RigidBody::bodyPosition() const {
    if (rec_) {
        const b2Vec2 p = rec_->body->GetPosition();
        return {p.x, p.y};
    }
    return object().position().xy();
}

}  // namespace gh
