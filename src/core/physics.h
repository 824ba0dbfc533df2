#pragma once
// Rigid bodies, colliders, queries and physics events.
//
// A collider gives its object a shape in the physics world, placed by the object's world
// transform (position, rotation and scale). It belongs to the rigid body on its own object or
// on the nearest ancestor (its attached body); without one it is static geometry. A dynamic
// body drives its object's transform after every physics step; a kinematic body follows its
// object, and so do static colliders and trigger volumes.
//
// Events go, after the physics world's step, to every live component of the objects
// involved and of their attached bodies' objects: a trigger volume entered and left (left
// also when the other collider is disabled or destroyed inside it), a collision begun. A pair
// raises events only when one side has a rigid body; a collision needs a dynamic one. A body
// never collides with a body on one of its object's ancestors or descendants.
//
// Layers are the names in assets/project.json ("Default" is 0). Queries take a layer mask and
// whether trigger volumes count; the default mask is every layer but "Ignore Ray".
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/slot.h"

namespace rs {

namespace engine {
class PhysicsModule;
}  // namespace engine

class RigidBody;

// How the navigation bake treats a static collider.
RS_ENUM(NavArea, None, Walkable, Obstacle);

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    bool trigger = false;  // a volume that reports who is inside instead of pushing back
    Vec3 center;           // shape centre in the object's local frame (before scale)
    // Static colliders only: the ground the navigation mesh is baked on, or what stands on it.
    NavArea navArea = NavArea::None;

    virtual ColliderShape shape() const = 0;

    // The live rigid body on this object or the nearest ancestor; null for static geometry.
    RigidBody* attachedBody() const;
    // The object a hit on this collider reports: the attached body's, or this collider's own.
    Object& hitObject() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

protected:
    template <class T>
    static void baseFields(FieldList<T>& f) {
        RS_FIELD(f, trigger);
        RS_FIELD(f, center);
        RS_FIELD(f, navArea);
    }

private:
    friend class engine::PhysicsModule;
    SlotHandle slot_;
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();  // full edge lengths, local units
    ColliderShape shape() const override { return ColliderShape::Box; }
    static void fields(FieldList<BoxCollider>& f) {
        baseFields(f);
        RS_FIELD(f, size);
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // local units, scaled by the largest axis of the object's scale
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    static void fields(FieldList<SphereCollider>& f) {
        baseFields(f);
        RS_FIELD(f, radius);
    }
};

RS_ENUM(Axis, X, Y, Z);

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included; at least twice the radius
    Axis axis = Axis::Y;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    static void fields(FieldList<CapsuleCollider>& f) {
        baseFields(f);
        RS_FIELD(f, radius);
        RS_FIELD(f, height);
        RS_FIELD(f, axis);
    }
};

// Fixed triangle geometry for map blocks: always static, never on a moving body. The
// triangles are read when the collider is enabled.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;  // local frame
    std::vector<int> triangles;  // three vertex indices per triangle
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    static void fields(FieldList<MeshCollider>& f) {
        baseFields(f);
        RS_FIELD(f, vertices);
        RS_FIELD(f, triangles);
    }
};

enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Impulse,         // newton-seconds: velocity changes by impulse / mass at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

class RigidBody : public Component {
public:
    float mass = 1;             // kilograms
    float drag = 0;             // per second: the fraction of velocity lost is about drag * step
    float angularDrag = 0.05f;  // the same for spin
    bool useGravity = true;
    bool kinematic = false;  // follows its object's transform; pushes but is never pushed
    // A character capsule locks X and Z so that it never tips over.
    bool lockRotationX = false;
    bool lockRotationY = false;
    bool lockRotationZ = false;

    static void fields(FieldList<RigidBody>& f) {
        RS_FIELD(f, mass);
        RS_FIELD(f, drag);
        RS_FIELD(f, angularDrag);
        RS_FIELD(f, useGravity);
        RS_FIELD(f, kinematic);
        RS_FIELD(f, lockRotationX);
        RS_FIELD(f, lockRotationY);
        RS_FIELD(f, lockRotationZ);
    }

    Vec3 velocity() const;  // world units per second
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second about world axes
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The push of a blast at `centre`: along the line from the centre (taken `upwardLift`
    // units lower, so that the push lifts) to the body, `strength` at the centre falling
    // linearly to nothing at `radius` from the body's nearest point; nothing beyond it.
    void addBlastForce(float strength, Vec3 centre, float radius, float upwardLift = 0,
                       ForceMode mode = ForceMode::Force);

    // A sleeping body stops dead and stays at rest until a force, a contact or wakeUp().
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class engine::PhysicsModule;
    SlotHandle slot_;
    Vec3 velocity_;  // kept while the body is outside the world
    Vec3 angularVelocity_;
};

// What a collision-enter event tells one side about the other.
struct Collision {
    Ref<Collider> collider;  // the other collider
    Ref<RigidBody> body;     // its attached body, if any
    Ref<Object> object;      // its hit object (the body's object, or the collider's own)
    Vec3 point;              // a contact point, world
    Vec3 normal;             // from the other collider towards this one
    Vec3 relativeVelocity;   // the other's velocity minus this one's at first contact
};

// One hit of a query.
struct Hit {
    Vec3 point;  // world
    Vec3 normal;
    float distance = 0;  // along the query from its origin
    Ref<Collider> collider;
    Ref<RigidBody> body;  // the collider's attached body, if any
    Ref<Object> object;   // the body's object, or the collider's own
};

namespace physics {

using LayerMask = int;  // bit n stands for layer n
constexpr LayerMask kEveryLayer = -1;
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

enum class Triggers { Hit, Ignore };  // whether trigger volumes count in a query

// The layer number of a name in the project's list, -1 when unknown.
int layerIndex(std::string_view name);
// The bits of the named layers; an unknown name adds nothing and logs a warning.
LayerMask layerMask(std::initializer_list<std::string_view> names);
template <class... Names>
LayerMask layerMask(Names... names) {
    return layerMask({std::string_view(names)...});
}
// Every layer but "Ignore Ray" (when the project names one).
LayerMask defaultQueryMask();

// The first hit along the ray.
std::optional<Hit> raycast(const Ray& ray, float maxDistance = kNoLimit,
                           LayerMask mask = defaultQueryMask(), Triggers triggers = Triggers::Hit);
// A sphere of `radius` swept along the ray: its first hit.
std::optional<Hit> sphereCast(const Ray& ray, float radius, float maxDistance = kNoLimit,
                              LayerMask mask = defaultQueryMask(),
                              Triggers triggers = Triggers::Hit);
// Every collider the sweep meets, once each, in the order the physics world reports them
// (not sorted by distance). Colliders on `ignore` and on its rigid body are passed over
// before any shape test: a sweep starting inside its own object's shapes costs no more.
std::vector<Hit> sphereCastEvery(const Ray& ray, float radius, float maxDistance = kNoLimit,
                                 LayerMask mask = defaultQueryMask(),
                                 Triggers triggers = Triggers::Hit, const Object* ignore = nullptr);
// Every collider overlapping the sphere, once each. The pointers hold for this frame.
std::vector<Collider*> collidersInSphere(Vec3 centre, float radius, LayerMask mask = kEveryLayer,
                                         Triggers triggers = Triggers::Hit);

Vec3 gravity();  // world units per second squared
void setGravity(Vec3 g);

}  // namespace physics

}  // namespace rs
