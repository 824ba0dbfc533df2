#pragma once
// Agents walked with direct Detour calls by the engine's navigation rules and with its
// arithmetic, operation for operation: the plan, the re-plan rule and the held path end, the
// speed-up and braking along the corners, the crowd's stops and restarts, and the turn
// towards the motion. A floor whose agents walk so stands them where the engine's stand, to
// the last bit, which the benchmarks check before they print a ratio.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DetourFloors.h"
#include "core/math.h"

namespace benchfloor {

// The engine's limits for a plan, and the heading difference it leaves alone (degrees).
inline constexpr int kMaxPathPolys = 256, kMaxCorners = 64;
inline constexpr float kFacing = 1e-3f;

inline void put(float* out, rs::Vec3 v) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
inline rs::Vec3 vec(const float* v) {
    return {v[0], v[1], v[2]};
}
inline float flatDistance(rs::Vec3 a, rs::Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// What a kind of agent is told, as its NavAgent's fields.
struct AgentRules {
    float acceleration = 8, angularSpeed = 120, radius = 0.5f, stoppingDistance = 0;
    float replanDistance = 0.5f;
};

// One agent and the object it moves.
struct EngineAgent {
    rs::Vec3 position;
    rs::Quat rotation;
    int crowd = -1;  // its index in the crowd, -1 when it walks its own corners
    std::vector<rs::Vec3> corners;
    rs::Vec3 plannedTarget, heldTarget, end, velocity;
    rs::Vec3 destination;  // the last target it was given, planned again after a warp
    bool hasDestination = false;
    dtPolyRef targetRef = 0;
    bool hasPath = false, complete = false, endHeld = false, stopped = false;
    bool crowdStopped = false, crowdTargetValid = false, turned = false;
    float remaining = 0, speedNow = 0, speed = 0, heading = 0;
    float crowdSpeed = 0, crowdAcceleration = 0, crowdRadius = 0;  // as the crowd was told
};

struct EngineWalker {
    dtNavMeshQuery* query;
    const dtQueryFilter& filter;
    dtCrowd* crowd = nullptr;
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);

    void requestCrowdTarget(EngineAgent& a, dtPolyRef ref, const float* at) {
        crowd->requestMoveTarget(a.crowd, ref, at);
        a.crowdTargetValid = false;
    }
    void dropCrowdTarget(EngineAgent& a) {
        crowd->resetMoveTarget(a.crowd);
        a.crowdTargetValid = false;
    }

    void plan(EngineAgent& a, rs::Vec3 target) {
        a.plannedTarget = target;
        a.endHeld = false;
        a.hasPath = false;
        a.corners.clear();
        float start[3], end[3], startPt[3], endPt[3];
        put(start, a.position);
        put(end, target);
        dtPolyRef startRef = 0, endRef = 0;
        query->findNearestPoly(end, kExtents, &filter, &endRef, endPt);
        a.targetRef = 0;
        if (a.crowd < 0) query->findNearestPoly(start, kExtents, &filter, &startRef, startPt);
        if ((a.crowd < 0 && !startRef) || !endRef) {
            a.remaining = 0;
            return;
        }
        a.end = vec(endPt);
        if (a.crowd >= 0) {
            requestCrowdTarget(a, endRef, endPt);
            a.targetRef = endRef;
            a.hasPath = true;
            a.remaining = flatDistance(a.position, vec(endPt));
            if (a.stopped) dropCrowdTarget(a);
            a.crowdStopped = a.stopped;
            return;
        }
        int npolys = 0;
        query->findPath(startRef, endRef, startPt, endPt, &filter, polys.data(), &npolys,
                        kMaxPathPolys);
        if (npolys == 0) return;
        bool complete = polys[npolys - 1] == endRef;
        if (!complete) query->closestPointOnPoly(polys[npolys - 1], endPt, endPt, nullptr);
        int n = 0;
        query->findStraightPath(startPt, endPt, polys.data(), npolys, straight.data(), nullptr,
                                nullptr, &n, kMaxCorners);
        std::vector<rs::Vec3> path;
        for (int i = 0; i < n; ++i) path.push_back(vec(&straight[i * 3]));
        if (path.empty()) path.push_back(vec(startPt));
        if (path.size() == 1) path.push_back(vec(endPt));
        a.complete = complete;
        a.end = vec(endPt);
        a.corners.assign(path.begin() + 1, path.end());
        if (a.corners.empty()) a.corners.push_back(path.back());
        a.targetRef = endRef;
        a.hasPath = true;
        float len = rs::distance(a.position, a.corners[0]);
        for (std::size_t i = 1; i < a.corners.size(); ++i)
            len += rs::distance(a.corners[i - 1], a.corners[i]);
        a.remaining = len;
    }

    void setDestination(EngineAgent& a, const AgentRules& r, rs::Vec3 target) {
        a.destination = target;
        a.hasDestination = true;
        if (a.endHeld && flatDistance(target, a.heldTarget) <= kStillTarget &&
            (a.crowd < 0 || a.crowdTargetValid))
            return;
        float h = 0, t[3];
        put(t, target);
        bool near = a.targetRef && flatDistance(target, a.plannedTarget) <= r.replanDistance &&
                    dtStatusSucceed(query->getPolyHeight(a.targetRef, t, &h));
        if (!near) return plan(a, target);
        rs::Vec3 end{target.x, h, target.z};
        a.heldTarget = target;
        a.endHeld = false;
        if (a.crowd >= 0) {
            a.end = end;
            dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd);
            float e[3];
            put(e, end);
            // While a path is still being searched for, the crowd takes the target from
            // targetPos; once it has one, the corridor's end moves.
            a.endHeld = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
            if (a.endHeld) ag->corridor.moveTargetPosition(e, query, &filter);
            dtVcopy(ag->targetPos, e);
        } else if (!a.corners.empty()) {
            // A partial path keeps its reachable end.
            if (a.complete) a.end = a.corners.back() = end;
            a.endHeld = true;
        }
    }

    static void follow(EngineAgent& a, const AgentRules& r, float dt) {
        float remaining = 0;
        if (!a.corners.empty()) {
            remaining = rs::distance(a.position, a.corners[0]);
            for (std::size_t i = 1; i < a.corners.size(); ++i)
                remaining += rs::distance(a.corners[i - 1], a.corners[i]);
        }
        float togo = remaining - r.stoppingDistance;
        if (a.stopped || togo <= 1e-4f) {
            a.velocity = {};
            a.speedNow = 0;
            a.remaining = remaining;
            return;
        }
        float brake = std::sqrt(2 * std::max(r.acceleration, 1e-3f) * togo);
        float wanted = std::min(a.speed, brake);
        float step = std::max(r.acceleration, 0.0f) * dt;
        a.speedNow = wanted > a.speedNow ? std::min(wanted, a.speedNow + step)
                                         : std::max(wanted, a.speedNow - step);
        float move = std::min(a.speedNow * dt, togo);
        rs::Vec3 before = a.position;
        std::size_t consumed = 0;
        while (move > 0 && consumed < a.corners.size()) {
            rs::Vec3 to = a.corners[consumed] - a.position;
            float len = to.length();
            if (len <= move) {
                a.position = a.corners[consumed++];
                move -= len;
            } else {
                a.position += to * (move / len);
                move = 0;
            }
        }
        if (consumed >= a.corners.size()) consumed = a.corners.size() - 1;
        a.corners.erase(a.corners.begin(), a.corners.begin() + consumed);
        a.velocity = dt > 0 ? (a.position - before) / dt : rs::Vec3{};
        a.remaining = std::max(0.0f, remaining - rs::distance(before, a.position));
    }

    static void turn(EngineAgent& a, const AgentRules& r, float dt) {
        if (r.angularSpeed <= 0 ||
            a.velocity.x * a.velocity.x + a.velocity.z * a.velocity.z < 1e-6f)
            return;
        float want = std::atan2(a.velocity.x, a.velocity.z) * rs::kRadToDeg;
        float have = a.turned ? a.heading : a.rotation.eulerAngles().y;
        float diff = std::remainder(want - have, 360.0f);
        if (a.turned && std::abs(diff) < kFacing) return;
        float most = r.angularSpeed * dt;
        a.heading = have + std::clamp(diff, -most, most);
        if (std::abs(a.heading) > 360) a.heading = std::remainder(a.heading, 360.0f);
        a.rotation = rs::Quat::euler(0, a.heading, 0).normalized();
        a.turned = true;
    }

    // Taken off the mesh and put back where it stands, as the engine's warp does: out of the
    // crowd and into it again with the parameters its fields now hold (into the slot Detour
    // frees first, its own), its walk and plan started afresh towards the last destination.
    void warp(EngineAgent& a, const AgentRules& r, float height) {
        bool inCrowd = a.crowd >= 0;
        if (inCrowd) crowd->removeAgent(a.crowd);
        a.crowd = -1;
        a.hasPath = false;
        a.corners.clear();
        a.velocity = {};
        a.remaining = 0;
        a.targetRef = 0;
        a.endHeld = false;
        float at[3], out[3];
        put(at, a.position);
        dtPolyRef ref = 0;
        query->findNearestPoly(at, kExtents, &filter, &ref, out);
        if (ref) a.position = vec(out);
        a.speedNow = 0;
        if (inCrowd) {
            dtCrowdAgentParams q = crowdParams(r.radius, height, r.acceleration, a.speed);
            put(at, a.position);
            a.crowd = crowd->addAgent(at, &q);
            a.crowdSpeed = a.speed, a.crowdAcceleration = r.acceleration;
            a.crowdRadius = r.radius;
            a.crowdStopped = false;
            a.crowdTargetValid = false;
        }
        if (a.hasDestination) plan(a, a.destination);
    }

    // A crowd agent before the crowd's update: its parameters as its fields now stand, and
    // its target dropped while it stops, asked for again when it goes on.
    void crowdBefore(EngineAgent& a, const AgentRules& r) {
        if (a.speed != a.crowdSpeed || r.acceleration != a.crowdAcceleration ||
            r.radius != a.crowdRadius) {
            dtCrowdAgentParams p = crowd->getAgent(a.crowd)->params;
            p.maxSpeed = a.crowdSpeed = a.speed;
            p.maxAcceleration = a.crowdAcceleration = r.acceleration;
            p.radius = a.crowdRadius = r.radius;
            crowd->updateAgentParameters(a.crowd, &p);
        }
        if (a.stopped == a.crowdStopped || !a.hasPath) return;
        a.crowdStopped = a.stopped;
        if (a.crowdStopped) return dropCrowdTarget(a);
        float e[3];
        put(e, a.end);
        requestCrowdTarget(a, a.targetRef, e);
        a.endHeld = false;
    }

    void crowdAfter(EngineAgent& a) {
        const dtCrowdAgent* ag = crowd->getAgent(a.crowd);
        a.crowdTargetValid = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
        a.position = vec(ag->npos);
        a.velocity = vec(ag->vel);
    }
};

}  // namespace benchfloor
