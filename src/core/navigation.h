#pragma once
// Navigation: a mesh of walkable ground baked when a scene loads (from the static colliders
// its data marks, see docs/physics-navigation.md), and agents that walk it.
//
// An agent moves its object's transform once per frame after the frame ticks, in scaled
// time, so it stands still at time scale 0. It follows its path corner by corner; with
// `avoidance` it walks in the crowd instead, steering round the other crowd agents. A new
// destination re-plans the path only when it leaves the polygon the path ends on or moves more
// than `replanDistance` from the planned one; otherwise the path's end just follows it. An
// agent turns towards its motion; one with `faceDestination` also turns, while it stands
// (stopped, or within its stopping distance), towards its destination, as one that has walked
// up to someone keeps facing them.
// Disabling or destroying the agent takes it off the mesh.
//
// A gate is a box where the mesh can be closed to agents, as a doorway is by its door: the bake
// cuts the mesh along the ground outline of every live gate, so closing one closes that ground
// and nothing beside it. While a gate is closed agents plan round it, or stop at its edge when
// it is the only way; a change plans every agent's walk again.
#include <optional>
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/slot.h"

namespace rs {

namespace engine {
class NavigationModule;
}  // namespace engine

class NavAgent : public Component {
public:
    float speed = 3.5f;          // world units per second, at most
    float acceleration = 8;      // world units per second squared
    float angularSpeed = 120;    // degrees per second turning towards the motion; 0: no turning
    float stoppingDistance = 0;  // stops this far from the destination
    float radius = 0.5f;         // for crowd avoidance
    float height = 2;
    bool avoidance = false;        // walk in the crowd, steering round other crowd agents
    float replanDistance = 0.5f;   // destination moves smaller than this keep the path
    bool stopped = false;          // keeps the path but does not move
    bool faceDestination = false;  // while it stands, turns towards the destination

    static void fields(FieldList<NavAgent>& f) {
        RS_FIELD(f, speed);
        RS_FIELD(f, acceleration);
        RS_FIELD(f, angularSpeed);
        RS_FIELD(f, stoppingDistance);
        RS_FIELD(f, radius);
        RS_FIELD(f, height);
        RS_FIELD(f, avoidance);
        RS_FIELD(f, replanDistance);
        RS_FIELD(f, stopped);
        RS_FIELD(f, faceDestination);
    }

    // The path is planned at the agent's next update. False when the agent is not live or is
    // left without a path to follow.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    Vec3 velocity() const;            // world units per second, 0 while stopped or disabled
    float remainingDistance() const;  // along the path to its end; 0 without a path
    bool hasPath() const;
    bool onNavMesh() const;
    // Moves to the nearest mesh point at once; the path is planned again from there.
    bool warp(Vec3 position);

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    friend class engine::NavigationModule;
    SlotHandle slot_;
    Vec3 destination_;
    bool hasDestination_ = false;
};

// A gate must be live when its scene's mesh is baked: one enabled later closes only the gate
// ground of the bake that lies in its box (none, unless it stands where a baked gate stood).
// The box is placed where the gate stands then; moving the object later does not move it.
class NavGate : public Component {
public:
    Vec3 center;          // local offset of the box's centre, before scale
    Vec3 size{1, 2, 1};   // full edges in local units, times the object's scale
    bool closed = false;  // agents keep off; read by the navigation step after the frame ticks

    static void fields(FieldList<NavGate>& f) {
        RS_FIELD(f, center);
        RS_FIELD(f, size);
        RS_FIELD(f, closed);
    }

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
};

namespace navigation {

// Whether a navigation mesh is baked for the loaded scenes.
bool ready();
// The nearest point of the mesh within `maxDistance` of `near`.
std::optional<Vec3> nearestPoint(Vec3 near, float maxDistance);

// A walk over the mesh, as an agent would plan it: the corners from the start (on the mesh)
// to the end, both included. When the end cannot be reached the path stops at the mesh
// point nearest to it and `complete` is false. Closed gates are crossed unless asked
// otherwise: a walker that opens doors by coming up to them (the player) plans through them.
struct Path {
    std::vector<Vec3> corners;
    bool complete = false;
    float length() const;
};

enum class ClosedGates { Cross, Avoid };

// Empty when there is no mesh or `from` or `to` is not within a few units of it.
std::optional<Path> findPath(Vec3 from, Vec3 to, ClosedGates closed = ClosedGates::Cross);

}  // namespace navigation

}  // namespace rs
