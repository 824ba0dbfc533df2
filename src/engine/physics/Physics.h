#pragma once
// The physics layer on Bullet. Colliders and rigid bodies register while they are live; the
// Bullet side is built lazily (before the next step or query), so a collider enabled before
// the body on its object still ends up in that body.
//
// Bullet objects: a rigid body is one btRigidBody whose shape is its solid colliders (the
// collider's own shape when it is alone and centred on the body's object, a compound
// otherwise). A static collider or a trigger volume is a btCollisionObject of its own that
// follows its object's transform; a trigger attached to a body still counts as the body's
// for events and hit objects.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/physics.h"
#include "engine/Engine.h"
#include "engine/world/SlotArray.h"

namespace rs::engine {

inline constexpr int kColliderObject = 1;  // user index of a collider's own collision object
inline constexpr int kBodyObject = 2;      // user index of a rigid body

// The parameters a collider's Bullet shape was built from; a change rebuilds it.
struct ShapeKey {
    int kind = -1;
    float a = 0, b = 0, c = 0;  // shape dimensions before scale
    Vec3 center;
    Vec3 scale;
    bool trigger = false;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// A collider's record. The per-step walk over every collider reads the first fields (the edit
// and move checks); the Bullet side and the event bookkeeping follow.
struct ColliderSlot {
    Collider* collider = nullptr;
    // The collider's object, which never changes: a query's filter reads its layer for every
    // candidate without going through the collider.
    const Object* object = nullptr;
    ShapeKey key;
    bool fresh = true;  // not yet attached or built
    // `moved` until the own object's pose has followed the object; transformSeen is the
    // object's transform version the key's scale was read at.
    bool moved = false;
    std::uint64_t transformSeen = 0;
    SlotHandle self;
    std::unique_ptr<btCollisionObject> own;  // static geometry and trigger volumes
    SlotHandle attached;                     // the attached body (also for triggers)
    SlotHandle child;  // the body whose shape holds this one (solid colliders)
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // The handles a hit on this collider carries, made once: a sweep that meets hundreds of
    // colliders would otherwise read every collider and object to make them.
    Ref<Collider> colliderRef;
    Ref<Object> objectRef;
    int pairs = 0;  // entries in the touching list
    // The sweep that last reported this collider, and where its hit stands in that sweep's
    // list: each later result for it is one comparison, not a search. Queries see records as
    // const; this mark is theirs alone.
    mutable std::uint64_t sweep = 0;
    mutable std::size_t sweepHit = 0;
};

// A collider's own Bullet object carries, in its second user index, the layer its scene
// object stood on when last looked at and whether it is a trigger, so that a query's first
// look at a candidate reads the Bullet object alone instead of the slot and the object.
// The trigger flag is exact (a change rebuilds the object); the layer is a hint, since the
// public field may change at any time: a query checks every result exactly, and checks a
// candidate that the hint alone would turn away.
inline constexpr int kTriggerHint = 1 << 5;
inline int queryHint(const ColliderSlot& s) {
    return (s.object->layer & 31) | (s.key.trigger ? kTriggerHint : 0);
}

struct BodySlot {
    RigidBody* body = nullptr;
    Ref<RigidBody> bodyRef;  // for hits, as the collider's handles
    Ref<Object> objectRef;
    SlotHandle self;
    std::vector<SlotHandle> colliders;  // child index in the compound = position here
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    bool rebuild = true;
    // What was applied to Bullet, to notice edits of the public fields.
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = true, kinematic = false;
    bool locks[3] = {false, false, false};
    // The transform written to the object after the last step: another value means the game
    // moved the object, and the body is carried along.
    Vec3 writtenPosition;
    Quat writtenRotation;
    btVector3 preStepVelocity{0, 0, 0};
};

class PhysicsModule : public EngineModule {
public:
    explicit PhysicsModule(Engine& engine);
    ~PhysicsModule() override;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);

    // Builds what registrations and edits need; queries call it too.
    void flush();
    void afterPhysicsTicks(float step) override;

    btDiscreteDynamicsWorld& world() { return *world_; }
    btRigidBody* bulletBody(const RigidBody& b) const;
    // A record holds until the next registration or removal; null for a stale handle.
    const BodySlot* slotOf(const RigidBody& b) const { return bodies_.get(b.slot_); }
    const ColliderSlot* slotOf(const Collider& c) const { return colliders_.get(c.slot_); }
    const ColliderSlot* collider(SlotHandle h) const { return colliders_.get(h); }
    const BodySlot* body(SlotHandle h) const { return bodies_.get(h); }
    ColliderSlot* collider(SlotHandle h) { return colliders_.get(h); }
    BodySlot* body(SlotHandle h) { return bodies_.get(h); }

    // The collider a Bullet result names: the object and, for a compound, the child index.
    const ColliderSlot* colliderAt(const btCollisionObject* object, int childIndex) const;
    // The body a Bullet object is, or null for anything else.
    const BodySlot* bodyAt(const btCollisionObject* object) const;
    static Collider* colliderOf(const btCollisionObject* object, int childIndex);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    float lastStep() const { return lastStep_; }

    // Event pairs (PhysicsEvents.cpp).
    struct Pair {
        SlotHandle a, b;  // colliders
        bool trigger = false;
        bool announced = false;  // its enter was delivered
        bool removed = false;
    };
    std::size_t touchingCount() const { return touching_.size(); }

private:
    friend struct PairFilter;
    void detach(ColliderSlot& s);
    void buildOwn(ColliderSlot& s);
    void dropOwn(ColliderSlot& s);
    void rebuildBody(BodySlot& b);
    void applyBodyFields(BodySlot& b);
    // Notices edits of colliders' fields and moves the own objects of colliders whose object
    // moved; a collider rebuilt by the flush after it starts at its object's pose.
    void refreshEdits();
    void followObject(ColliderSlot& s);
    void syncTransforms(float step);  // the bodies
    void writeBack();
    SlotHandle resolveBody(const Collider& c) const;

    // PhysicsEvents.cpp
    void collectEvents();
    void deliverEvents();
    struct Event;
    void deliver(const Event& e);
    void dropPairs(SlotHandle collider);

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;  // outlives the world that calls it
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    SlotArray<ColliderSlot> colliders_;
    SlotArray<BodySlot> bodies_;
    bool dirty_ = false;          // something registered or left
    bool bodiesChanged_ = false;  // attachments may have changed for any collider
    Vec3 gravity_{0, -9.81f, 0};
    float lastStep_ = 0.02f;

    std::vector<Pair> touching_;  // sorted by (a, b, trigger)
    struct Contact {
        SlotHandle a, b;
        bool trigger;
        float distance;
        btVector3 pointOnA, pointOnB, normalOnB;
    };
    std::vector<Contact> contacts_;
    struct Event {
        enum Kind { TriggerExit, TriggerEnter, CollisionEnter } kind;
        Ref<Collider> a, b;
        std::size_t pair = 0;  // index in touching_ for enters
        btVector3 pointOnA{0, 0, 0}, pointOnB{0, 0, 0}, normalOnB{0, 0, 0};
    };
    std::vector<Event> events_;
    int delivering_ = 0;  // nesting depth of event delivery
};

void installPhysics(Engine& engine);

// Conversions.
inline btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 rsVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat rsQuat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// PhysicsShapes.cpp
// `scale` is the object's world scale.
ShapeKey shapeKeyOf(const Collider& c, Vec3 scale);
// The collider's shape with scale applied, centred on its own origin; null when empty.
std::unique_ptr<btCollisionShape> buildShape(const Collider& c, const ShapeKey& key,
                                             std::unique_ptr<btTriangleMesh>& mesh);
// Where the collider's shape sits in the world: its object's pose moved by the scaled centre.
btTransform colliderPose(const Collider& c, const ShapeKey& key);

}  // namespace rs::engine
