// Trigger and collision events from Bullet's contact manifolds. A pair of colliders starts
// touching when a contact point reaches the surface (a collision may be a centimetre short of
// it) and stays touching while Bullet keeps any point for it, so a body resting on the ground
// or jittering at a trigger's edge raises no second enter.
#include <algorithm>
#include <tuple>

#include "engine/physics/Physics.h"

namespace rs::engine {

namespace {

// How close a contact point must come for a pair to start touching, in metres of separation
// (negative is overlap). Bullet keeps manifold points from a few centimetres before the
// shapes meet, so the raw points are too eager. A trigger is entered on real contact; a
// collision 1 cm early, so that a body the solver holds just clear of a surface (the shapes
// carry a small margin) still collides in the step it arrives.
constexpr float kTriggerEnter = 0.0f;
constexpr float kCollisionEnter = 0.01f;

// Pairs are ordered by the colliders' handles, which stay put while both are live; a pair
// whose collider left is marked removed before the handle can be handed out again.
bool keyLess(SlotHandle a1, SlotHandle b1, bool t1, SlotHandle a2, SlotHandle b2, bool t2) {
    if (a1.index != a2.index) return a1.index < a2.index;
    if (b1.index != b2.index) return b1.index < b2.index;
    return t1 < t2;
}

// Every live component of the receiver's object, and of its attached body's object, but none
// that asked for its destruction while these events are delivered.
template <class F>
void deliverTo(const World& world, Collider& receiver, const Ref<Collider>& other, F call) {
    Object* objects[2] = {&receiver.object(), nullptr};
    if (RigidBody* b = receiver.attachedBody(); b && &b->object() != objects[0])
        objects[1] = &b->object();
    for (Object* o : objects) {
        if (!o) continue;
        std::vector<Ref<Component>> refs;
        refs.reserve(o->allComponents().size());
        for (auto& c : o->allComponents()) refs.emplace_back(c.get());
        for (auto& r : refs) {
            if (!other) return;
            if (Component* c = r.get(); c && c->isActiveAndEnabled() && !world.doomed(*c))
                call(*c, *other);
        }
    }
}

Vec3 velocityOf(const BodySlot* b) {
    if (!b || !b->rb) return {};
    if (b->kinematic) return rsVec(b->rb->getLinearVelocity());
    return rsVec(b->preStepVelocity);
}

Collision describe(const Collider& other, Vec3 point, Vec3 normal, Vec3 relative) {
    Collision c;
    c.collider = Ref<Collider>(const_cast<Collider*>(&other));
    c.body = Ref<RigidBody>(other.attachedBody());
    c.object = Ref<Object>(&other.hitObject());
    c.point = point;
    c.normal = normal;
    c.relativeVelocity = relative;
    return c;
}

}  // namespace

// After each physics world step. Phases:
//  1. every manifold point between two of our colliders, as a pair in a fixed order (lower
//     handle first), keeping the nearest point when a manifold repeats a pair;
//  2. sorted by pair, only the nearest point of each pair is kept;
//  3. merged with last step's touching pairs (both sorted the same way): a pair with no point
//     left exits (triggers only: collisions raise no exit), a new pair near enough enters,
//     the rest stay. Events are delivered afterwards, so hooks never see a half-built list.
void PhysicsModule::collectEvents() {
    // 1. Points to pairs.
    contacts_.clear();
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            const ColliderSlot* a = colliderAt(m->getBody0(), p.m_index0);
            const ColliderSlot* b = colliderAt(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            Contact c{a->self,
                      b->self,
                      a->key.trigger || b->key.trigger,
                      p.getDistance(),
                      p.getPositionWorldOnA(),
                      p.getPositionWorldOnB(),
                      p.m_normalWorldOnB};
            if (b->self.index < a->self.index) {
                std::swap(c.a, c.b);
                std::swap(c.pointOnA, c.pointOnB);
                c.normalOnB = -c.normalOnB;
            }
            if (!contacts_.empty() && contacts_.back().a == c.a && contacts_.back().b == c.b) {
                if (c.distance < contacts_.back().distance) contacts_.back() = c;
                continue;
            }
            contacts_.push_back(c);
        }
    }
    // 2. One contact per pair.
    std::sort(contacts_.begin(), contacts_.end(), [](const Contact& x, const Contact& y) {
        if (x.a != y.a || x.b != y.b || x.trigger != y.trigger)
            return keyLess(x.a, x.b, x.trigger, y.a, y.b, y.trigger);
        return x.distance < y.distance;
    });
    // The nearest point of each pair is first; drop the rest.
    contacts_.erase(std::unique(contacts_.begin(), contacts_.end(),
                                [](const Contact& x, const Contact& y) {
                                    return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
                                }),
                    contacts_.end());

    // 3. Against last step's pairs: exits, enters and pairs still touching.
    std::vector<Pair> next;
    next.reserve(contacts_.size());
    std::size_t i = 0, j = 0;
    while (i < touching_.size() || j < contacts_.size()) {
        if (i < touching_.size() && touching_[i].removed) {
            ++i;
            continue;
        }
        bool havePrev = i < touching_.size(), haveCur = j < contacts_.size();
        bool prevFirst =
            havePrev && (!haveCur || keyLess(touching_[i].a, touching_[i].b, touching_[i].trigger,
                                             contacts_[j].a, contacts_[j].b, contacts_[j].trigger));
        bool curFirst =
            haveCur && (!havePrev || keyLess(contacts_[j].a, contacts_[j].b, contacts_[j].trigger,
                                             touching_[i].a, touching_[i].b, touching_[i].trigger));
        if (prevFirst) {  // no point left: the pair parted
            Pair& p = touching_[i++];
            ColliderSlot& a = *collider(p.a);
            ColliderSlot& b = *collider(p.b);
            --a.pairs;
            --b.pairs;
            if (p.trigger && p.announced)
                events_.push_back(
                    {Event::TriggerExit, a.colliderRef, b.colliderRef, 0, {}, {}, {}});
        } else if (curFirst) {
            const Contact& c = contacts_[j++];
            if (c.distance > (c.trigger ? kTriggerEnter : kCollisionEnter)) continue;
            ColliderSlot& a = *collider(c.a);
            ColliderSlot& b = *collider(c.b);
            ++a.pairs;
            ++b.pairs;
            next.push_back({c.a, c.b, c.trigger, false, false});
            events_.push_back({c.trigger ? Event::TriggerEnter : Event::CollisionEnter,
                               a.colliderRef, b.colliderRef, next.size() - 1, c.pointOnA,
                               c.pointOnB, c.normalOnB});
        } else {  // still touching
            next.push_back(touching_[i++]);
            ++j;
        }
    }
    touching_ = std::move(next);
}

// Destroys asked for by the hooks wait until every event of the step has reached both of its
// parties: a grenade that removes itself at its contact must not keep the grenade it met from
// hearing of the same contact. The doomed receive nothing more, so a grenade touching two
// things in one step still explodes once.
void PhysicsModule::deliverEvents() {
    World& world = engine_.world();
    ++delivering_;
    world.holdDestroys();
    for (std::size_t k = 0; k < events_.size(); ++k) {
        Event e = events_[k];  // a copy: the hooks may reach the physics layer again
        deliver(e);
    }
    events_.clear();
    world.releaseDestroys();
    if (--delivering_ == 0) std::erase_if(touching_, [](const Pair& p) { return p.removed; });
}

void PhysicsModule::deliver(const Event& e) {
    const World& world = engine_.world();
    if (!e.a || !e.b) return;
    if (e.kind == Event::TriggerExit) {
        auto exited = [](Component& c, Collider& o) { c.onTriggerExited(o); };
        deliverTo(world, *e.a, e.b, exited);
        if (e.a && e.b) deliverTo(world, *e.b, e.a, exited);
        return;
    }
    Pair& p = touching_[e.pair];
    if (p.removed) return;
    p.announced = true;
    if (e.kind == Event::TriggerEnter) {
        auto entered = [](Component& c, Collider& o) { c.onTriggerEntered(o); };
        deliverTo(world, *e.a, e.b, entered);
        if (e.a && e.b) deliverTo(world, *e.b, e.a, entered);
        return;
    }
    Vec3 va = velocityOf(body(collider(p.a)->attached));
    Vec3 vb = velocityOf(body(collider(p.b)->attached));
    Collision aboutB = describe(*e.b, rsVec(e.pointOnB), rsVec(e.normalOnB), vb - va);
    Collision aboutA = describe(*e.a, rsVec(e.pointOnA), -rsVec(e.normalOnB), va - vb);
    deliverTo(world, *e.a, e.b, [&](Component& c, Collider&) { c.onCollisionEntered(aboutB); });
    if (e.a && e.b)
        deliverTo(world, *e.b, e.a, [&](Component& c, Collider&) { c.onCollisionEntered(aboutA); });
}

void PhysicsModule::dropPairs(SlotHandle h) {
    ColliderSlot& s = *collider(h);
    if (s.pairs == 0) return;
    std::vector<Ref<Collider>> partners;
    for (Pair& p : touching_) {
        if (p.removed || (p.a != h && p.b != h)) continue;
        p.removed = true;
        ColliderSlot& other = *collider(p.a == h ? p.b : p.a);
        --s.pairs;
        --other.pairs;
        if (p.trigger && p.announced) partners.push_back(other.colliderRef);
    }
    // The leaving side is on its way out: only its partners hear of it, every one of them even
    // when an earlier one's hook destroys the leaver.
    World& world = engine_.world();
    Ref<Collider> self(s.collider);
    ++delivering_;
    world.holdDestroys();
    for (auto& other : partners)
        if (other && self)
            deliverTo(world, *other, self, [](Component& c, Collider& o) { c.onTriggerExited(o); });
    world.releaseDestroys();
    if (--delivering_ == 0) std::erase_if(touching_, [](const Pair& p) { return p.removed; });
}

}  // namespace rs::engine
