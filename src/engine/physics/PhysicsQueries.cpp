// Ray, sweep and overlap queries on the Bullet world, filtered per collider by layer and by
// whether trigger volumes count. A body's colliders are the children of one compound, so the
// filter runs per reported child, not per Bullet object.
#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "engine/physics/Physics.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

namespace {

// Queries "without a limit" still need an end point; the maps are far smaller.
constexpr float kLongest = 1.0e5f;

struct Filter {
    const PhysicsModule& module;
    physics::LayerMask mask;
    physics::Triggers triggers;
    const Object* ignore = nullptr;  // its colliders and those of its body count for nothing

    // The one rule, for a collider on `layer` that is a trigger volume or not.
    bool passes(int layer, bool trigger) const {
        if (trigger && triggers == physics::Triggers::Ignore) return false;
        return (mask >> (layer & 31)) & 1;
    }
    bool ignored(const BodySlot* b) const { return ignore && b && &b->body->object() == ignore; }
    bool ignored(const ColliderSlot& s) const {
        return ignore && (s.object == ignore || ignored(module.body(s.attached)));
    }
    bool accepts(const ColliderSlot* s) const {
        return s && !ignored(*s) && passes(s->object->layer, s->key.trigger);
    }
    // A cheap first look at a whole Bullet object, before any narrow-phase work. Letting
    // through what the results then turn away only costs time; turning away what belongs
    // in them is never done on a hint.
    bool mayAccept(const btCollisionObject* o) const {
        if (const BodySlot* b = module.bodyAt(o)) {
            // The querying object's own body is left out before any shape is tested.
            if (ignored(b)) return false;
            for (SlotHandle c : b->colliders)
                if (accepts(module.collider(c))) return true;
            return false;
        }
        const ColliderSlot* s = module.colliderAt(o, -1);
        if (!s || ignored(*s)) return false;
        int hint = o->getUserIndex2();
        if (passes(hint & 31, hint & kTriggerHint)) return true;
        // The layer may have changed since the hint was taken: the slot decides, and the
        // hint is renewed. The Bullet object is the module's own.
        const_cast<btCollisionObject*>(o)->setUserIndex2(queryHint(*s));
        return accepts(s);
    }
};

int childOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// The slot's attachment is current (queries flush first), so the hit object is read from it
// rather than asked of the collider, which would look the module up and flush again.
Hit makeHit(const PhysicsModule& m, const ColliderSlot& s, Vec3 point, Vec3 normal,
            float distance) {
    Hit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = s.colliderRef;
    if (const BodySlot* b = m.body(s.attached)) {
        h.body = b->bodyRef;
        h.object = b->objectRef;
    } else {
        h.object = s.objectRef;
    }
    return h;
}

std::uint64_t sweepsMade = 0;  // names each sweep for the slots' marks

struct RayFirst : btCollisionWorld::RayResultCallback {
    Filter filter;
    const ColliderSlot* best = nullptr;
    btVector3 normal;
    explicit RayFirst(Filter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ColliderSlot* s =
            filter.module.colliderAt(r.m_collisionObject, childOf(r.m_localShapeInfo));
        if (!filter.accepts(s) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = s;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

struct SweepHits : btCollisionWorld::ConvexResultCallback {
    Filter filter;
    bool every;
    float length;
    std::vector<Hit>& out;
    std::uint64_t mark = ++sweepsMade;
    SweepHits(Filter f, bool all, float len, std::vector<Hit>& hits)
        : filter(f), every(all), length(len), out(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    static Vec3 normalOf(const btCollisionWorld::LocalConvexResult& r, bool normalInWorld) {
        return rsVec(normalInWorld ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                         r.m_hitNormalLocal);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const ColliderSlot* s =
            filter.module.colliderAt(r.m_hitCollisionObject, childOf(r.m_localShapeInfo));
        if (!filter.accepts(s)) return m_closestHitFraction;
        // m_hitPointLocal is in world space, whatever its name says.
        Vec3 point = rsVec(r.m_hitPointLocal);
        float distance = r.m_hitFraction * length;
        if (!every) {
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            out.assign(1, makeHit(filter.module, *s, point, normalOf(r, normalInWorld), distance));
            return m_closestHitFraction;
        }
        // A map block reports one result per triangle: keep each collider once, at its nearest.
        // Its references are made at its first result; a nearer one only moves the point.
        if (s->sweep != mark) {
            s->sweep = mark;
            s->sweepHit = out.size();
            out.push_back(makeHit(filter.module, *s, point, normalOf(r, normalInWorld), distance));
        } else if (Hit& h = out[s->sweepHit]; distance < h.distance) {
            h.point = point;
            h.normal = normalOf(r, normalInWorld);
            h.distance = distance;
        }
        return m_closestHitFraction;  // not lowered: the sweep goes on to the end
    }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    Filter filter;
    const btCollisionObject* probe;
    std::vector<Collider*>& out;
    Overlaps(Filter f, const btCollisionObject* p, std::vector<Collider*>& o)
        : filter(f), probe(p), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && filter.mayAccept(o);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool first = w0->getCollisionObject() == probe;
        const btCollisionObject* o = first ? w1->getCollisionObject() : w0->getCollisionObject();
        const ColliderSlot* s = filter.module.colliderAt(o, first ? index1 : index0);
        if (filter.accepts(s) && std::find(out.begin(), out.end(), s->collider) == out.end())
            out.push_back(s->collider);
        return 0;
    }
};

PhysicsModule* ready() {
    if (!Engine::exists()) return nullptr;
    PhysicsModule* m = Engine::current().module<PhysicsModule>();
    if (m) m->flush();
    return m;
}

float clampDistance(float d) {
    return std::isfinite(d) ? std::clamp(d, 0.0f, kLongest) : kLongest;
}

void sweep(const Ray& ray, float radius, float maxDistance, physics::LayerMask mask,
           physics::Triggers triggers, bool every, std::vector<Hit>& out,
           const Object* ignore = nullptr) {
    PhysicsModule* m = ready();
    float length = clampDistance(maxDistance);
    Vec3 dir = ray.direction.normalized();
    if (!m || length <= 0 || dir == Vec3{}) return;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), bt(ray.origin));
    btTransform to(btQuaternion::getIdentity(), bt(ray.origin + dir * length));
    SweepHits cb({*m, mask, triggers, ignore}, every, length, out);
    m->world().convexSweepTest(&sphere, from, to, cb, 0);
}

}  // namespace

}  // namespace rs::engine

namespace rs::physics {

using engine::Engine;
using engine::PhysicsModule;

int layerIndex(std::string_view name) {
    return Engine::current().scenes().project().layerIndex(name);
}

LayerMask layerMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (std::string_view n : names) {
        int i = layerIndex(n);
        if (i >= 0 && i < 32)
            mask |= static_cast<LayerMask>(1u << i);
        else
            logWarning("layerMask: unknown layer '" + std::string(n) + "'");
    }
    return mask;
}

LayerMask defaultQueryMask() {
    if (!Engine::exists()) return kEveryLayer;
    int i = Engine::current().scenes().project().layerIndex("Ignore Ray");
    return i >= 0 && i < 32 ? static_cast<LayerMask>(~(1u << i)) : kEveryLayer;
}

std::optional<Hit> raycast(const Ray& ray, float maxDistance, LayerMask mask, Triggers triggers) {
    PhysicsModule* m = engine::ready();
    float length = engine::clampDistance(maxDistance);
    Vec3 dir = ray.direction.normalized();
    if (!m || length <= 0 || dir == Vec3{}) return std::nullopt;
    btVector3 from = engine::bt(ray.origin), to = engine::bt(ray.origin + dir * length);
    engine::RayFirst cb({*m, mask, triggers});
    m->world().rayTest(from, to, cb);
    if (!cb.best) return std::nullopt;
    float d = cb.m_closestHitFraction * length;
    return engine::makeHit(*m, *cb.best, ray.origin + dir * d,
                           engine::rsVec(cb.normal.normalized()), d);
}

std::optional<Hit> sphereCast(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                              Triggers triggers) {
    std::vector<Hit> out;
    engine::sweep(ray, radius, maxDistance, mask, triggers, false, out);
    if (out.empty()) return std::nullopt;
    return out.front();
}

std::vector<Hit> sphereCastEvery(const Ray& ray, float radius, float maxDistance, LayerMask mask,
                                 Triggers triggers, const Object* ignore) {
    std::vector<Hit> out;
    engine::sweep(ray, radius, maxDistance, mask, triggers, true, out, ignore);
    return out;
}

std::vector<Collider*> collidersInSphere(Vec3 centre, float radius, LayerMask mask,
                                         Triggers triggers) {
    std::vector<Collider*> out;
    PhysicsModule* m = engine::ready();
    if (!m || radius <= 0) return out;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), engine::bt(centre)));
    engine::Overlaps cb({*m, mask, triggers}, &probe, out);
    m->world().contactTest(&probe, cb);
    return out;
}

Vec3 gravity() {
    PhysicsModule* m = Engine::current().module<PhysicsModule>();
    return m ? m->gravity() : Vec3{0, -9.81f, 0};
}

void setGravity(Vec3 g) {
    if (PhysicsModule* m = Engine::current().module<PhysicsModule>()) m->setGravity(g);
}

}  // namespace rs::physics
