#pragma once
// Navigation: a mesh of walkable ground baked when a scene loads (from the static colliders
// its data marks, see docs/physics-navigation.md), and agents that walk it.
//
// An agent moves its object's transform once per frame after the frame ticks, in scaled
// time, so it stands still at time scale 0. It follows its path corner by corner; with
// `avoidance` it walks in the crowd instead, steering round the other crowd agents. A new
// destination re-plans the path only when it leaves the polygon the path ends on or moves more
// than `replanDistance` from the planned one; otherwise the path's end just follows it.
// Disabling or destroying the agent takes it off the mesh.
#include <optional>
#include <vector>

#include "core/fields.h"
#include "core/object.h"

namespace rs {

namespace engine {
class NavigationModule;
struct AgentSlot;
}  // namespace engine

class NavAgent : public Component {
public:
    float speed = 3.5f;          // world units per second, at most
    float acceleration = 8;      // world units per second squared
    float angularSpeed = 120;    // degrees per second turning towards the motion; 0: no turning
    float stoppingDistance = 0;  // stops this far from the destination
    float radius = 0.5f;         // for crowd avoidance
    float height = 2;
    bool avoidance = false;       // walk in the crowd, steering round other crowd agents
    float replanDistance = 0.5f;  // destination moves smaller than this keep the path
    bool stopped = false;         // keeps the path but does not move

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
    engine::AgentSlot* slot_ = nullptr;
    Vec3 destination_;
    bool hasDestination_ = false;
};

namespace navigation {

// Whether a navigation mesh is baked for the loaded scenes.
bool ready();
// The nearest point of the mesh within `maxDistance` of `near`.
std::optional<Vec3> nearestPoint(Vec3 near, float maxDistance);

// A walk over the mesh, as an agent would plan it: the corners from the start (on the mesh)
// to the end, both included. When the end cannot be reached the path stops at the mesh
// point nearest to it and `complete` is false.
struct Path {
    std::vector<Vec3> corners;
    bool complete = false;
    float length() const;
};

// Empty when there is no mesh or `from` or `to` is not within a few units of it.
std::optional<Path> findPath(Vec3 from, Vec3 to);

}  // namespace navigation

}  // namespace rs
