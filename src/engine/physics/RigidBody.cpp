// The rigid body component's side of the contract in core/physics.h.
#include <algorithm>

#include "core/physics.h"
#include "engine/physics/Physics.h"

namespace rs {

using engine::Engine;
using engine::PhysicsModule;

namespace {

// Null when there is no engine or it has no physics module; the callers then skip the physics call
// or fall back on the component's own fields.
PhysicsModule* physicsModule() {
    return Engine::exists() ? Engine::current().module<PhysicsModule>() : nullptr;
}

// The Bullet body, built first if registrations are pending.
btRigidBody* bodyOf(const RigidBody& r) {
    PhysicsModule* m = physicsModule();
    // A body without a slot returns null before the flush, so asking about an unregistered one
    // builds nothing.
    if (!m || !m->slotOf(r)) return nullptr;
    m->flush();
    return m->bulletBody(r);
}

}  // namespace

void RigidBody::onEnabled() {
    if (PhysicsModule* m = physicsModule()) m->addBody(*this);
}

void RigidBody::onDisabled() {
    if (PhysicsModule* m = physicsModule()) m->removeBody(*this);
}

void RigidBody::onDestroyed() {
    if (PhysicsModule* m = physicsModule()) m->removeBody(*this);
}

Vec3 RigidBody::velocity() const {
    btRigidBody* b = bodyOf(*this);
    return b ? engine::rsVec(b->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    // Stored even when there is no Bullet body or the body is kinematic: velocity() returns this
    // field while bodyOf() gives null.
    velocity_ = v;
    if (btRigidBody* b = bodyOf(*this); b && !kinematic) {
        b->setLinearVelocity(engine::bt(v));
        // Setting a velocity does not wake a Bullet body, and a sleeping one is not moved by the
        // step.
        b->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    btRigidBody* b = bodyOf(*this);
    return b ? engine::rsVec(b->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (btRigidBody* b = bodyOf(*this); b && !kinematic) {
        b->setAngularVelocity(engine::bt(w));
        b->activate(true);
    }
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* b = bodyOf(*this);
    if (!b || kinematic || b->getInvMass() == 0) return;
    b->activate(true);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(engine::bt(force));  // cleared after the next step
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(engine::bt(force));
            break;
        case ForceMode::VelocityChange:
            // Mass plays no part here: a change of 10 adds 10 m/s to any body, while an impulse of
            // 10 adds 5 m/s to one of 2 kg.
            b->setLinearVelocity(b->getLinearVelocity() + engine::bt(force));
            break;
    }
}

void RigidBody::addBlastForce(float strength, Vec3 centre, float radius, float upwardLift,
                              ForceMode mode) {
    btRigidBody* b = bodyOf(*this);
    if (!b || radius <= 0) return;
    btVector3 lo, hi;
    b->getAabb(lo, hi);
    // Distance from the blast to the body's nearest point, so a large body is reached by its
    // side and not only by its centre.
    btVector3 c = engine::bt(centre);
    btVector3 nearest = c;
    // Clamps the centre into the box axis by axis. With the box from 2 to 4 on x and the blast at
    // 0, the nearest x is 2; if the other axes already overlap, d is 2 and a radius of 8 leaves a
    // falloff of 0.75. A centre inside the box gives d = 0 and full strength.
    nearest.setMax(lo);
    nearest.setMin(hi);
    float d = (nearest - c).length();
    if (d >= radius) return;
    float falloff = 1.0f - d / radius;
    // Lowering the origin tilts the push upward without changing the falloff: a body 3 m to the
    // side at the same height, with a lift of 3, is pushed at 45 degrees.
    Vec3 from = centre - Vec3::up() * upwardLift;
    Vec3 dir = (engine::rsVec(b->getCenterOfMassPosition()) - from).normalized();
    if (dir == Vec3{}) dir = Vec3::up();
    // Kinematic and zero-inverse-mass bodies are turned away in addForce.
    addForce(dir * (strength * falloff), mode);
}

void RigidBody::sleep() {
    btRigidBody* b = bodyOf(*this);
    if (!b || kinematic) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    if (btRigidBody* b = bodyOf(*this)) b->activate(true);
}

bool RigidBody::isSleeping() const {
    btRigidBody* b = bodyOf(*this);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Collider::onEnabled() {
    if (PhysicsModule* m = physicsModule()) m->addCollider(*this);
}

void Collider::onDisabled() {
    if (PhysicsModule* m = physicsModule()) m->removeCollider(*this);
}

void Collider::onDestroyed() {
    if (PhysicsModule* m = physicsModule()) m->removeCollider(*this);
}

RigidBody* Collider::attachedBody() const {
    if (PhysicsModule* m = physicsModule(); m && m->slotOf(*this)) {
        m->flush();
        // Looked up afresh because the flush may have changed the slots.
        if (const engine::ColliderSlot* s = m->slotOf(*this)) {
            const engine::BodySlot* b = m->body(s->attached);
            return b ? b->body : nullptr;
        }
    }
    // Without a slot, the nearest active body wins, starting at the collider's own object and
    // going up through its parents.
    for (const Object* o = &object(); o; o = o->parent())
        for (auto& c : o->allComponents())
            if (auto* r = dynamic_cast<RigidBody*>(c.get()); r && r->isActiveAndEnabled()) return r;
    return nullptr;
}

Object& Collider::hitObject() const {
    RigidBody* b = attachedBody();
    return b ? b->object() : object();
}

}  // namespace rs
