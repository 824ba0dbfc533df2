#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

namespace {

// Broadphase groups, one per kind of Bullet object, and the kinds each one may pair with.
// An object of a body's own (a trigger or mesh collider under it) may pair with anything and
// leaves the rest to the filter, since the body's kinematic flag can change under it.
constexpr int kStatic = 1 << 6;       // a solid collider without a body
constexpr int kBareTrigger = 1 << 7;  // a trigger volume without a body
constexpr int kKinematic = 1 << 8;    // a kinematic body
constexpr int kDynamic = 1 << 9;      // a dynamic body
constexpr int kBodyPart = 1 << 10;    // a trigger or mesh collider attached to a body
constexpr int kAnyBody = kKinematic | kDynamic | kBodyPart;
constexpr int kEvery = kStatic | kBareTrigger | kAnyBody;

int maskOf(int group) {
    switch (group) {
        case kStatic:
            return kDynamic | kBodyPart;
        case kBareTrigger:
            return kAnyBody;
        case kKinematic:
            return kBareTrigger | kDynamic | kBodyPart;
        default:
            return kEvery;
    }
}

struct Side {
    const BodySlot* body = nullptr;
    bool trigger = false;
    bool ours = false;
};

bool dynamicBody(const BodySlot* b) {
    return b && !b->kinematic;
}

bool descends(const Object& o, const Object& ancestor) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool nested(const BodySlot& a, const BodySlot& b) {
    const Object& x = a.body->object();
    const Object& y = b.body->object();
    return descends(x, y) || descends(y, x);
}

btVector3 angularFactor(const RigidBody& r) {
    return {r.lockRotationX ? 0.0f : 1.0f, r.lockRotationY ? 0.0f : 1.0f,
            r.lockRotationZ ? 0.0f : 1.0f};
}

}  // namespace

// Which pairs the broadphase hands on: a pair raises events only with a rigid body on one
// side, and pushes only with a dynamic one; the colliders of one body never meet. Most of it
// is decided from the group and mask bits each Bullet object enters the world with, so the
// crowd of bodiless sight volumes around the player costs a bit test per candidate pair; only
// pairs that may belong to one body (or to a body carried by another) look at the slots.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsModule& module;
    explicit PairFilter(const PhysicsModule& m) : module(m) {}
    Side sideOf(const btCollisionObject* o) const {
        if (const BodySlot* b = module.bodyAt(o)) return {b, false, true};
        if (o->getUserIndex() != kColliderObject) return {};
        const ColliderSlot* s = module.colliderAt(o, -1);
        return {module.body(s->attached), s->key.trigger, true};
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
        if (!(g0 & p1->m_collisionFilterMask) || !(g1 & p0->m_collisionFilterMask)) return false;
        bool part = (g0 | g1) & kBodyPart;
        bool twoBodies = (g0 & kAnyBody) && (g1 & kAnyBody);
        if (!part && !twoBodies) return true;
        Side a = sideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Side b = sideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.ours || !b.ours) return true;
        if (a.body && a.body == b.body) return false;
        if (a.trigger || b.trigger) return a.body || b.body;
        // A body carried by another (a camera body under the player's capsule) never pushes
        // it: the two would otherwise fight from inside each other.
        if (a.body && b.body && nested(*a.body, *b.body)) return false;
        return dynamicBody(a.body) || dynamicBody(b.body);
    }
};

PhysicsModule::PhysicsModule(Engine& engine)
    : engine_(engine),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<PairFilter>(*this)) {
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Moved objects are searched for new pairs once per step, tree against tree, and not one
    // by one as each moves: a crowd of moving volumes costs far less.
    broadphase_->m_deferedcollide = true;
    // Static geometry is asleep and moved by hand (refreshEdits), so only what moves pays
    // for its bounds every step.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(bt(gravity_));
}

PhysicsModule::~PhysicsModule() {
    // The components may be gone already (the world frees objects first): only Bullet's side
    // is touched here.
    for (BodySlot& b : bodies_)
        if (b.rb && b.rb->isInWorld()) world_->removeRigidBody(b.rb.get());
    for (ColliderSlot& c : colliders_)
        if (c.own) world_->removeCollisionObject(c.own.get());
}

void PhysicsModule::addCollider(Collider& c) {
    if (colliders_.get(c.slot_)) return;
    ColliderSlot s;
    s.collider = &c;
    s.object = &c.object();
    s.colliderRef = Ref<Collider>(&c);
    s.objectRef = Ref<Object>(&c.object());
    c.slot_ = colliders_.add(std::move(s));
    colliders_.get(c.slot_)->self = c.slot_;
    dirty_ = true;
}

void PhysicsModule::removeCollider(Collider& c) {
    SlotHandle h = c.slot_;
    if (!colliders_.get(h)) return;
    c.slot_ = {};  // hooks run by the exits below may disable it again
    // The exits run hooks that may register colliders and so move this record: it is looked
    // up again after them.
    dropPairs(h);
    ColliderSlot& s = *colliders_.get(h);
    detach(s);
    dropOwn(s);
    colliders_.remove(h);
}

void PhysicsModule::addBody(RigidBody& b) {
    if (bodies_.get(b.slot_)) return;
    BodySlot s;
    s.body = &b;
    s.bodyRef = Ref<RigidBody>(&b);
    s.objectRef = Ref<Object>(&b.object());
    b.slot_ = bodies_.add(std::move(s));
    bodies_.get(b.slot_)->self = b.slot_;
    dirty_ = bodiesChanged_ = true;
}

void PhysicsModule::removeBody(RigidBody& b) {
    SlotHandle h = b.slot_;
    BodySlot* s = bodies_.get(h);
    if (!s) return;
    b.slot_ = {};
    if (s->rb) {
        b.velocity_ = rsVec(s->rb->getLinearVelocity());
        b.angularVelocity_ = rsVec(s->rb->getAngularVelocity());
        if (s->rb->isInWorld()) world_->removeRigidBody(s->rb.get());
    }
    for (ColliderSlot& c : colliders_)
        if (c.attached == h || c.child == h) {
            c.attached = c.child = {};
            c.fresh = true;  // attaches anew at the next flush
        }
    dirty_ = bodiesChanged_ = true;
    bodies_.remove(h);
}

SlotHandle PhysicsModule::resolveBody(const Collider& c) const {
    for (const Object* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->allComponents())
            if (auto* r = dynamic_cast<const RigidBody*>(comp.get()); r && bodies_.get(r->slot_))
                return r->slot_;
    return {};
}

void PhysicsModule::detach(ColliderSlot& s) {
    BodySlot* holder = body(s.child);
    s.child = {};
    if (!holder) return;
    auto& list = holder->colliders;
    list.erase(std::remove(list.begin(), list.end(), s.self), list.end());
    // The body may be using this collider's shape: out of the world until it is rebuilt.
    if (holder->rb && holder->rb->isInWorld()) world_->removeRigidBody(holder->rb.get());
    holder->rebuild = true;
    dirty_ = true;
}

void PhysicsModule::dropOwn(ColliderSlot& s) {
    if (!s.own) return;
    world_->removeCollisionObject(s.own.get());
    s.own.reset();
}

void PhysicsModule::buildOwn(ColliderSlot& s) {
    if (!s.shape) return;
    s.own = std::make_unique<btCollisionObject>();
    s.own->setCollisionShape(s.shape.get());
    s.own->setUserIndex(kColliderObject);
    s.own->setUserIndex2(queryHint(s));
    s.own->setUserIndex3(static_cast<int>(s.self.index));
    if (s.key.trigger) {
        s.own->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        s.own->setActivationState(DISABLE_DEACTIVATION);
    } else {
        s.own->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        s.own->setActivationState(ISLAND_SLEEPING);
    }
    s.own->setWorldTransform(colliderPose(*s.collider, s.key));
    int group = body(s.attached) ? kBodyPart : s.key.trigger ? kBareTrigger : kStatic;
    world_->addCollisionObject(s.own.get(), group, maskOf(group));
}

void PhysicsModule::flush() {
    if (!dirty_) return;
    dirty_ = false;
    bool all = bodiesChanged_;
    bodiesChanged_ = false;
    for (ColliderSlot& s : colliders_) {
        if (!all && !s.fresh) continue;
        SlotHandle attached = resolveBody(*s.collider);
        if (s.fresh) {
            const Object& o = s.collider->object();
            s.transformSeen = engine_.world().transforms().version(World::transformOf(o));
            s.moved = false;
            s.key = shapeKeyOf(*s.collider, o.worldScale());
            s.shape = buildShape(*s.collider, s.key, s.mesh);
        }
        bool solid = !s.key.trigger && s.collider->shape() != ColliderShape::Mesh;
        SlotHandle holder = solid ? attached : SlotHandle{};
        bool change = s.fresh || s.attached != attached || s.child != holder;
        s.fresh = false;
        if (!change) continue;
        detach(s);
        dropOwn(s);
        s.attached = attached;
        if (BodySlot* b = body(holder); b && s.shape) {
            b->colliders.push_back(s.self);
            b->rebuild = true;
            s.child = holder;
        } else {
            buildOwn(s);
        }
    }
    for (BodySlot& b : bodies_)
        if (b.rebuild) rebuildBody(b);
}

// Makes the Bullet body anew after its colliders, mass or kinematic flag changed. Phases:
//  1. the old body leaves the world, its velocities kept for the new one;
//  2. the shape: the one collider's own when it sits on the body's object at its centre,
//     otherwise a compound of every collider posed in the body's frame;
//  3. mass and inertia; 4. the new body, with our gravity, locks and flags, in the world.
void PhysicsModule::rebuildBody(BodySlot& b) {
    b.rebuild = false;
    RigidBody& r = *b.body;
    Object& o = r.object();
    // 1. Out with the old.
    btVector3 v = bt(r.velocity_), w = bt(r.angularVelocity_);
    if (b.rb) {
        v = b.rb->getLinearVelocity();
        w = b.rb->getAngularVelocity();
        if (b.rb->isInWorld()) world_->removeRigidBody(b.rb.get());
    }
    // 2. The shape.
    btTransform pose(bt(o.rotation()), bt(o.position()));
    btCollisionShape* shape = nullptr;
    b.compound.reset();
    const ColliderSlot* alone = b.colliders.size() == 1 ? collider(b.colliders[0]) : nullptr;
    if (alone && &alone->collider->object() == &o && alone->key.center == Vec3{}) {
        shape = alone->shape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        btTransform inverse = pose.inverse();
        for (SlotHandle h : b.colliders) {
            const ColliderSlot& c = *collider(h);
            b.compound->addChildShape(inverse * colliderPose(*c.collider, c.key), c.shape.get());
        }
        shape = b.compound.get();
    }
    // 3. Bullet takes mass 0 for "moved by code", which is what a kinematic body is; a
    //    dynamic body keeps at least 1e-4 kg, since a zero would make it static.
    //    With no collider to measure there is no shape inertia: a unit sphere's worth.
    b.kinematic = r.kinematic;
    b.mass = r.mass;
    float mass = b.kinematic ? 0.0f : std::max(r.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (b.colliders.empty())
            inertia = btVector3(1, 1, 1) * mass;
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // 4. The body. It sleeps only below 0.05 m/s and 0.05 rad/s; Bullet's defaults (0.8 m/s,
    //    1 rad/s) would freeze a slow roll or slide before it ends.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_linearSleepingThreshold = 0.05f;
    info.m_angularSleepingThreshold = 0.05f;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(kBodyObject);
    b.rb->setUserIndex3(static_cast<int>(b.self.index));
    // Gravity is set per body (below), so that useGravity can turn it off for one body.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.colliders.empty())
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) {
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.rb->setLinearVelocity(v);
        b.rb->setAngularVelocity(w);
    }
    int group = b.kinematic ? kKinematic : kDynamic;
    world_->addRigidBody(b.rb.get(), group, maskOf(group));
    b.useGravity = r.useGravity;
    b.rb->setGravity(b.useGravity ? bt(gravity_) : btVector3(0, 0, 0));
    b.rb->setAngularFactor(angularFactor(r));
    b.locks[0] = r.lockRotationX, b.locks[1] = r.lockRotationY, b.locks[2] = r.lockRotationZ;
    // What we last wrote to the object, to tell later whether game code moved it.
    b.writtenPosition = o.position();
    b.writtenRotation = o.rotation();
}

void PhysicsModule::applyBodyFields(BodySlot& b) {
    RigidBody& r = *b.body;
    if (r.kinematic != b.kinematic || r.mass != b.mass) {
        b.rebuild = true;  // flags, mass and pairs all change
        dirty_ = true;
        return;
    }
    if (r.useGravity != b.useGravity) {
        b.useGravity = r.useGravity;
        b.rb->setGravity(b.useGravity ? bt(gravity_) : btVector3(0, 0, 0));
        b.rb->activate(true);
    }
    if (r.lockRotationX != b.locks[0] || r.lockRotationY != b.locks[1] ||
        r.lockRotationZ != b.locks[2]) {
        b.locks[0] = r.lockRotationX, b.locks[1] = r.lockRotationY, b.locks[2] = r.lockRotationZ;
        b.rb->setAngularFactor(angularFactor(r));
    }
}

void PhysicsModule::refreshEdits() {
    for (ColliderSlot& s : colliders_) {
        if (s.fresh) continue;
        // The fields are a few numbers to compare; the scale and the pose wait for a move.
        const Object& o = *s.object;
        std::uint64_t version = engine_.world().transforms().version(World::transformOf(o));
        bool moved = version != s.transformSeen;
        s.transformSeen = version;
        s.moved = s.moved || moved;
        ShapeKey key = shapeKeyOf(*s.collider, moved ? o.worldScale() : s.key.scale);
        if (key == s.key) {
            // In the same walk, while the slot, its collider and its object are at hand: a
            // second walk over thousands of moving colliders would fetch them all again.
            if (s.moved && s.own) followObject(s);
            continue;
        }
        detach(s);
        dropOwn(s);
        s.fresh = true;
        dirty_ = true;
    }
    for (BodySlot& b : bodies_)
        if (b.rb) applyBodyFields(b);
}

void PhysicsModule::syncTransforms(float step) {
    for (BodySlot& b : bodies_) {
        btRigidBody& rb = *b.rb;
        Object& o = b.body->object();
        if (b.kinematic) {
            // Bullet derives the velocity that pushes dynamic bodies from the move.
            rb.setWorldTransform(btTransform(bt(o.rotation()), bt(o.position())));
            continue;
        }
        Vec3 p = o.position();
        Quat q = o.rotation();
        if (!(p == b.writtenPosition) || !(q == b.writtenRotation)) {
            btTransform t(bt(q), bt(p));
            rb.setWorldTransform(t);
            rb.setInterpolationWorldTransform(t);
            rb.activate(true);
            b.writtenPosition = p;
            b.writtenRotation = q;
        }
        const RigidBody& r = *b.body;
        if (rb.isActive() && (r.drag > 0 || r.angularDrag > 0)) {
            rb.setLinearVelocity(rb.getLinearVelocity() *
                                 (1.0f / (1.0f + std::max(0.0f, r.drag) * step)));
            rb.setAngularVelocity(rb.getAngularVelocity() *
                                  (1.0f / (1.0f + std::max(0.0f, r.angularDrag) * step)));
        }
        b.preStepVelocity = rb.getLinearVelocity();
    }
}

void PhysicsModule::followObject(ColliderSlot& s) {
    s.moved = false;
    btTransform pose = colliderPose(*s.collider, s.key);
    // Bullet never moves a static or trigger object itself: its transform is the last pose
    // given, and the line it lies in is written below anyway.
    if (pose == s.own->getWorldTransform()) return;
    s.own->setWorldTransform(pose);
    world_->updateSingleAabb(s.own.get());
}

void PhysicsModule::writeBack() {
    for (BodySlot& b : bodies_) {
        if (b.kinematic || !b.rb->isActive()) continue;
        const btTransform& t = b.rb->getWorldTransform();
        Object& o = b.body->object();
        o.setPosition(rsVec(t.getOrigin()));
        o.setRotation(rsQuat(t.getRotation()));
        b.writtenPosition = o.position();
        b.writtenRotation = o.rotation();
    }
}

void PhysicsModule::afterPhysicsTicks(float step) {
    lastStep_ = step;
    refreshEdits();
    flush();
    syncTransforms(step);
    world_->stepSimulation(step, 0, step);
    writeBack();
    collectEvents();
    deliverEvents();
}

void PhysicsModule::setGravity(Vec3 g) {
    gravity_ = g;
    world_->setGravity(bt(g));
    for (BodySlot& b : bodies_)
        if (b.rb && b.useGravity) {
            b.rb->setGravity(bt(g));
            b.rb->activate(true);
        }
}

btRigidBody* PhysicsModule::bulletBody(const RigidBody& b) const {
    const BodySlot* s = slotOf(b);
    return s ? s->rb.get() : nullptr;
}

// A Bullet object of ours names its record by entry in its third user index; the record owns
// the object, so the entry is live while the object is in the world.
const BodySlot* PhysicsModule::bodyAt(const btCollisionObject* o) const {
    if (o->getUserIndex() != kBodyObject) return nullptr;
    return bodies_.atEntry(static_cast<std::uint32_t>(o->getUserIndex3()));
}

const ColliderSlot* PhysicsModule::colliderAt(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kColliderObject)
        return colliders_.atEntry(static_cast<std::uint32_t>(o->getUserIndex3()));
    const BodySlot* b = bodyAt(o);
    if (!b || b->colliders.empty()) return nullptr;
    if (!b->compound || childIndex < 0 || childIndex >= static_cast<int>(b->colliders.size()))
        return collider(b->colliders[0]);
    return collider(b->colliders[childIndex]);
}

Collider* PhysicsModule::colliderOf(const btCollisionObject* o, int childIndex) {
    if (!Engine::exists()) return nullptr;
    auto* m = Engine::current().module<PhysicsModule>();
    const ColliderSlot* s = m ? m->colliderAt(o, childIndex) : nullptr;
    return s ? s->collider : nullptr;
}

void installPhysics(Engine& engine) {
    engine.addModule(std::make_unique<PhysicsModule>(engine));
    auto& r = engine.registry();
    RS_REGISTER(r, RigidBody);
    RS_REGISTER(r, BoxCollider);
    RS_REGISTER(r, SphereCollider);
    RS_REGISTER(r, CapsuleCollider);
    RS_REGISTER(r, MeshCollider);
}

}  // namespace rs::engine
