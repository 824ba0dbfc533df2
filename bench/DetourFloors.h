#pragma once
// Direct Detour calls shared by the benchmarks' floors: the crowd agent set-up the engine's
// navigation module uses, and plain path following with the engine's re-plan rule (a target
// that stays on the end polygon and within the re-plan distance only moves the path's end).
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace benchfloor {

inline constexpr float kExtents[3] = {2, 4, 2};
// A destination within this of the one the path's end was last moved for (on the ground plane)
// is the same again: the chase of someone standing still asks nothing of Detour, as in the
// engine.
inline constexpr float kStillTarget = 1e-3f;

inline bool sameTarget(const float* a, const float* b) {
    float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz) <= kStillTarget;
}

inline dtCrowdAgentParams crowdParams(float radius, float height, float acceleration, float speed) {
    dtCrowdAgentParams q{};
    q.radius = radius;
    q.height = height;
    q.maxAcceleration = acceleration;
    q.maxSpeed = speed;
    q.collisionQueryRange = radius * 12;
    q.pathOptimizationRange = radius * 30;
    q.separationWeight = 2;
    q.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    q.obstacleAvoidanceType = 3;
    return q;
}

// Whether a target may keep the path planned for `planned`; `h` gets the target's height.
inline bool keepsPath(const dtNavMeshQuery* query, dtPolyRef endRef, const float* planned,
                      const float* target, float replan, float& h) {
    float dx = target[0] - planned[0], dz = target[2] - planned[2];
    return endRef && std::sqrt(dx * dx + dz * dz) <= replan &&
           dtStatusSucceed(query->getPolyHeight(endRef, target, &h));
}

// Plain path following: findPath + findStraightPath, corners walked by hand with the
// engine's speed-up and braking.
struct PathFollower {
    struct Agent {
        float pos[3];
        dtPolyRef targetRef = 0;
        float planned[3];
        std::vector<float> corners;  // x, y, z triples still ahead
        float speed = 0;
        bool complete = false;  // the path reaches the target's polygon
        bool endHeld = false;   // the end was moved for `held`, and Detour holds it
        float held[3];
    };
    dtNavMeshQuery* query;
    const dtQueryFilter& filter;
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(256);
    std::vector<float> straight = std::vector<float>(64 * 3);

    PathFollower(dtNavMeshQuery* q, const dtQueryFilter& f) : query(q), filter(f) {}

    void plan(Agent& a, const float* target) {
        a.endHeld = false;
        dtVcopy(a.planned, target);
        a.corners.clear();
        dtPolyRef startRef, endRef;
        float startPt[3], endPt[3];
        query->findNearestPoly(a.pos, kExtents, &filter, &startRef, startPt);
        query->findNearestPoly(target, kExtents, &filter, &endRef, endPt);
        a.targetRef = endRef;
        if (!startRef || !endRef) return;
        int n = 0;
        query->findPath(startRef, endRef, startPt, endPt, &filter, polys.data(), &n, 256);
        if (n == 0) return;
        a.complete = polys[n - 1] == endRef;
        if (!a.complete) query->closestPointOnPoly(polys[n - 1], endPt, endPt, nullptr);
        int nc = 0;
        query->findStraightPath(startPt, endPt, polys.data(), n, straight.data(), nullptr, nullptr,
                                &nc, 64);
        a.corners.assign(straight.begin() + 3, straight.begin() + nc * 3);
        if (a.corners.empty()) a.corners.assign(endPt, endPt + 3);
    }

    // The destination moved to `target`: plan again, or move the path's end (a partial path
    // keeps its reachable end).
    void retarget(Agent& a, const float* target, float replan) {
        if (a.endHeld && sameTarget(target, a.held)) return;
        float h;
        if (!keepsPath(query, a.targetRef, a.planned, target, replan, h)) {
            plan(a, target);
            return;
        }
        if (a.corners.empty()) return;
        if (a.complete) dtVset(&a.corners[a.corners.size() - 3], target[0], h, target[2]);
        a.endHeld = true;
        dtVcopy(a.held, target);
    }

    static void follow(Agent& a, float dt, float maxSpeed, float acceleration, float stopAt) {
        float remaining = 0;
        const float* from = a.pos;
        for (std::size_t i = 0; i < a.corners.size(); i += 3) {
            remaining += dtVdist(from, &a.corners[i]);
            from = &a.corners[i];
        }
        float togo = remaining - stopAt;
        if (togo <= 1e-4f) {  // arrived: the next move starts from rest, as the engine's does
            a.speed = 0;
            return;
        }
        float wanted = std::min(maxSpeed, std::sqrt(2 * acceleration * togo));
        a.speed = wanted > a.speed ? std::min(wanted, a.speed + acceleration * dt)
                                   : std::max(wanted, a.speed - acceleration * dt);
        float move = std::min(a.speed * dt, togo);
        std::size_t used = 0;
        while (move > 0 && used < a.corners.size()) {
            float* c = &a.corners[used];
            float len = dtVdist(a.pos, c);
            if (len <= move) {
                dtVcopy(a.pos, c);
                used += 3;
                move -= len;
            } else {
                float d[3];
                dtVsub(d, c, a.pos);
                dtVmad(a.pos, a.pos, d, move / len);
                move = 0;
            }
        }
        if (used >= a.corners.size()) used = a.corners.size() - 3;
        a.corners.erase(a.corners.begin(), a.corners.begin() + used);
    }
};

// A crowd agent's destination moved to `target`: request a new move, or (the engine's re-plan
// rule) move only the corridor's end. `path` keeps the planned point and end polygon.
inline void retargetCrowd(dtCrowd& crowd, dtNavMeshQuery* query, const dtQueryFilter& filter,
                          int id, PathFollower::Agent& path, const float* target, float replan) {
    if (path.endHeld && sameTarget(target, path.held) &&
        crowd.getAgent(id)->targetState == DT_CROWDAGENT_TARGET_VALID)
        return;
    float h;
    if (!keepsPath(query, path.targetRef, path.planned, target, replan, h)) {
        float on[3];
        path.endHeld = false;
        dtVcopy(path.planned, target);
        query->findNearestPoly(target, kExtents, &filter, &path.targetRef, on);
        crowd.requestMoveTarget(id, path.targetRef, on);
        return;
    }
    float end[3] = {target[0], h, target[2]};
    dtCrowdAgent* ag = crowd.getEditableAgent(id);
    // While a path is still being searched for, the crowd takes the target from targetPos.
    path.endHeld = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    if (path.endHeld) ag->corridor.moveTargetPosition(end, query, &filter);
    dtVcopy(ag->targetPos, end);
    dtVcopy(path.held, target);
}

}  // namespace benchfloor
