#pragma once
// The navigation layer on Recast and Detour. A scene with a "navigation" section gets its mesh
// baked when it loads (the newest such scene wins); agents are registered while live and
// moved once per frame after the frame ticks.
//
// Plain agents follow the corners of a straight path (findPath + findStraightPath when they
// plan); crowd agents (NavAgent::avoidance) are Detour crowd agents. Either way a new
// destination plans again only when it leaves the polygon the path ends on or has moved more
// than the agent's replanDistance from the planned one.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "core/navigation.h"
#include "engine/Engine.h"
#include "engine/world/SlotArray.h"

namespace rs::engine {

// How hard the crowd looks for a way around its neighbours: Detour's adaptive velocity
// sampling, divisions x rings x refinement depth (see kAvoidance in Navigation.cpp).
enum class AvoidanceQuality { Low, Medium, High };

struct NavSettings {
    float agentRadius = 0.5f;  // world units; the mesh keeps this far from walls
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;  // highest step walked up
    float maxSlope = 45;      // degrees
    float cellSize = 0.25f;   // horizontal voxel size
    float cellHeight = 0.1f;
    int crowdCapacity = 256;  // crowd agents at most; more walk without avoidance
    AvoidanceQuality avoidanceQuality = AvoidanceQuality::High;
};

// Polygon flags and areas of the baked mesh. Every polygon an agent may walk has the walkable
// flag; a closed gate's polygons also have the closed flag, which the agents' filter excludes.
// Gate ground is an area of its own, so the bake never merges it with the ground beside it.
inline constexpr unsigned short kWalkableFlag = 1;
inline constexpr unsigned short kClosedFlag = 2;
inline constexpr unsigned char kGateArea = 1;  // Recast's own walkable area is 63

// A gate's box as the bake marks it: its ground outline (x, y, z of four corners, in order)
// and the heights it spans.
struct GateOutline {
    float corners[12];
    float bottom = 0, top = 0;
};

// A closed collider volume as a box in world space: its centre and the half-size vectors along
// its three edges. Recast sees only surfaces, so the bake needs these to know that ground
// covered by a block taller than an agent is inside it rather than under a roof.
struct SolidBox {
    Vec3 centre;
    Vec3 half[3];
};

// Triangles in world space, with whether each is ground or an obstacle, the solid volumes
// they bound, and the gates whose ground the mesh keeps apart.
struct BakeInput {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;
    std::vector<unsigned char> walkable;  // one per triangle
    std::vector<SolidBox> solids;
    std::vector<GateOutline> gates;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// NavigationBake.cpp
NavMeshPtr bakeNavMesh(const BakeInput& input, const NavSettings& settings, std::string& error);
// The static colliders of a scene marked for the bake, and its live gates.
BakeInput gatherBakeInput(int sceneId, float climb);
GateOutline outlineOf(const NavGate& gate, float climb);
bool parseNavSettings(const nlohmann::json& data, NavSettings& out, std::string& error);

// An agent's record. What a chase of a target standing still reads comes first.
struct AgentSlot {
    bool placed = false;  // on the mesh
    // The path's end was last moved for this target, and Detour holds it: the same target
    // again (a chase of someone standing still) needs no height lookup or corridor move.
    bool endHeld = false;
    // The crowd's target state was "valid" when the crowd was last read, and nothing has asked
    // it for another target since: the held-target test need not fetch the crowd's record.
    bool crowdTargetValid = false;
    int crowd = -1;  // index in the crowd, -1 for a plain agent
    Vec3 heldTarget;
    NavAgent* agent = nullptr;
    Vec3 position;  // on the mesh
    Vec3 velocity;
    float speedNow = 0;
    float remaining = 0;
    bool hasPath = false;
    bool complete = false;    // the plain path reaches the target's polygon
    dtPolyRef targetRef = 0;  // the polygon the path ends on
    Vec3 plannedTarget;
    Vec3 end;                   // the path's end point on the mesh
    std::vector<Vec3> corners;  // still ahead, the last one is the path's end
    float crowdSpeed = -1, crowdAcceleration = -1, crowdRadius = -1;
    bool crowdStopped = false;
    bool turned = false;  // turnedTo is the rotation turn() last wrote, at heading degrees
    Quat turnedTo;
    float heading = 0;
};

// A live gate and the polygons of gate ground in its box.
struct GateSlot {
    NavGate* gate = nullptr;
    std::vector<dtPolyRef> polys;
    bool appliedClosed = false;  // what the polygons' flags say
};

class NavigationModule : public EngineModule {
public:
    explicit NavigationModule(Engine& engine);
    ~NavigationModule() override;

    // The running engine's module, or nullptr when no engine runs (a component destroyed after
    // its engine, or made by a test without one).
    static NavigationModule* running();

    bool bake(int sceneId, const NavSettings& settings, std::string& error);
    bool ready() const { return mesh_ != nullptr; }
    double lastBakeMs() const { return lastBakeMs_; }

    void add(NavAgent& a);
    void remove(NavAgent& a);
    bool setDestination(NavAgent& a, Vec3 target);
    bool warp(NavAgent& a, Vec3 position);
    std::optional<Vec3> nearestPoint(Vec3 near, Vec3 extents) const;
    std::optional<navigation::Path> findPath(Vec3 from, Vec3 to, navigation::ClosedGates closed);

    void addGate(NavGate& g);
    void removeGate(NavGate& g);
    // The gate's polygons, for tests: empty when its box holds no gate ground.
    const std::vector<dtPolyRef>* gatePolys(const NavGate& g) const;

    void afterFrameTicks(float scaledDelta) override;
    void sceneRemoved(int sceneId) override;

    const dtNavMeshQuery* query() const { return query_.get(); }
    // A record holds until the next agent is added or removed; null for a stale handle.
    const AgentSlot* slotOf(const NavAgent& a) const { return agents_.get(a.slot_); }
    AgentSlot* slotOf(const NavAgent& a) { return agents_.get(a.slot_); }
    // The agent's Detour crowd agent; null for an agent that walks without avoidance.
    const dtCrowdAgent* crowdAgent(const NavAgent& a) const {
        const AgentSlot* s = slotOf(a);
        return s && s->crowd >= 0 ? crowd_->getAgent(s->crowd) : nullptr;
    }

private:
    void place(AgentSlot& s);
    // Where the agent stands on the mesh, or nothing; any fault is one warning naming it.
    std::optional<Vec3> placement(const NavAgent& a);
    void unplace(AgentSlot& s);
    void plan(AgentSlot& s, Vec3 target);
    // The straight path's corners, start and end included; endPt moves to the reachable end.
    std::optional<navigation::Path> cornersBetween(dtPolyRef startRef, dtPolyRef endRef,
                                                   const float* startPt, float* endPt,
                                                   const dtQueryFilter& filter);
    void findGatePolys(GateSlot& g);
    void warnGroundless(const NavGate& g);
    bool gatesChanged() const;
    void applyGates();
    void follow(AgentSlot& s, float dt);
    void steerCrowd(AgentSlot& s, Vec3 target);
    // The crowd's move requests, through which the slot's crowdTargetValid stays true only
    // while the crowd holds a valid target.
    void requestCrowdTarget(AgentSlot& s, dtPolyRef ref, const float* at);
    void dropCrowdTarget(AgentSlot& s);
    void readCrowd(AgentSlot& s, float dt);
    void updateCrowdParams(AgentSlot& s);
    void turn(AgentSlot& s, float dt);
    void dropMesh();

    Engine& engine_;
    NavMeshPtr mesh_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_{nullptr, dtFreeNavMeshQuery};
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_{nullptr, dtFreeCrowd};
    dtQueryFilter filter_;      // what agents may walk: closed gates left out
    dtQueryFilter openFilter_;  // every walkable polygon
    NavSettings settings_;
    int meshScene_ = 0;
    double lastBakeMs_ = 0;
    SlotArray<AgentSlot> agents_;
    std::vector<GateSlot> gates_;
    bool gatesDirty_ = false;  // a gate came or went since the flags were last applied
    std::vector<dtPolyRef> polys_;
    std::vector<float> straight_;
    int crowdCount_ = 0;
};

void installNavigation(Engine& engine);

}  // namespace rs::engine
