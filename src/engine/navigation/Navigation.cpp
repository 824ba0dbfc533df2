#include "engine/navigation/Navigation.h"

#include <DetourCommon.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

namespace {

// A planned corridor holds at most this many polygons, as in Detour's own demo; a longer way
// is walked as a partial path to the last of them.
constexpr int kMaxPathPolys = 256;
// Corners kept of a plan's straight path: an agent walks to the last one kept and stops there,
// so a path that bends more often than this ends short of its target.
constexpr int kMaxCorners = 64;
// Nodes of the query's search pool (Detour allows up to 65535, its demo takes 2048); a search
// that runs out of them gives the partial path to the node nearest the target.
constexpr int kQueryNodes = 4096;
// Detour sizes its neighbour grid (3 radii a cell) and the box it places and recovers agents
// in (2 radii) from the largest agent radius it is told of. Agents set their own radius, so
// the crowd is told of twice the bake's agent radius, and never of less than 1 m.
constexpr float kCrowdRadiusPerBakeRadius = 2;
constexpr float kMinCrowdAgentRadius = 1.0f;  // m
// Per crowd agent, in multiples of its own radius, Detour's demo values: the neighbours and
// walls it steers round are those within 12 radii, and it looks 30 radii ahead along its
// corridor for a shortcut.
constexpr float kCollisionQueryRadii = 12;
constexpr float kPathOptimizationRadii = 30;
// How hard agents push apart (no unit, Detour's demo value): more keeps them farther apart
// and steers worse in tight places.
constexpr float kSeparationWeight = 2;
// The crowd's avoidance settings by quality: Detour's adaptive sampler tries divisions x rings
// velocities around the wanted one, then refines around the best `depth` times. High is
// dtCrowd's own default (7 x 2 x 5, 70 samples per agent per update); medium is 5 x 2 x 2
// (20), low 5 x 2 x 1 (10). The other weights stay at Detour's defaults.
struct AvoidanceSamples {
    unsigned char divisions, rings, depth;
};
constexpr AvoidanceSamples kAvoidance[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 5}};
constexpr int kAvoidanceSlot = 3;  // the crowd's parameter set our agents use

constexpr float kFacing = 1e-3f;  // degrees off the walking direction that count as facing it
// A destination closer than this (flat) to the one the path's end was last moved for counts
// as unchanged; the end lags a creeping target by at most this much.
constexpr float kStillTarget = 1e-3f;  // m
// How far off the mesh an agent may stand and still be placed without a word; farther off it
// is placed at the nearest mesh point with a warning.
const float kExtents[3] = {2.0f, 4.0f, 2.0f};
// Farther than this from the mesh's bounds, in metres, a position is no misplacement to mend
// but a fault in the data (a slip of magnitude, a parent far away): the agent is left off the
// mesh. Some ten times the game's largest map, and small enough that the box Detour turns into
// tile numbers stays well within their range.
constexpr float kMaxPlaceDistance = 1000.0f;

void put(float* out, Vec3 v) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
Vec3 vec(const float* v) {
    return {v[0], v[1], v[2]};
}
// Half-sizes of a search box round `p` that holds the whole mesh.
Vec3 extentsCovering(const dtNavMesh& mesh, Vec3 p) {
    Vec3 e;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        const float* lo = tile->header->bmin;
        const float* hi = tile->header->bmax;
        e.x = std::max({e.x, std::fabs(p.x - lo[0]), std::fabs(p.x - hi[0])});
        e.y = std::max({e.y, std::fabs(p.y - lo[1]), std::fabs(p.y - hi[1])});
        e.z = std::max({e.z, std::fabs(p.z - lo[2]), std::fabs(p.z - hi[2])});
    }
    return e + Vec3{1, 1, 1};
}
// How far `p` lies outside the box of the mesh's tiles; 0 inside.
float distanceOutside(const dtNavMesh& mesh, Vec3 p) {
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header) continue;
        lo = {std::min(lo.x, tile->header->bmin[0]), std::min(lo.y, tile->header->bmin[1]),
              std::min(lo.z, tile->header->bmin[2])};
        hi = {std::max(hi.x, tile->header->bmax[0]), std::max(hi.y, tile->header->bmax[1]),
              std::max(hi.z, tile->header->bmax[2])};
    }
    auto out = [](float v, float a, float b) { return std::max({a - v, 0.0f, v - b}); };
    return Vec3{out(p.x, lo.x, hi.x), out(p.y, lo.y, hi.y), out(p.z, lo.z, hi.z)}.length();
}
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
std::string describe(float v) {
    char text[32];
    // Past a million the digits say nothing and would flood the line.
    std::snprintf(text, sizeof text, std::fabs(v) < 1e6f ? "%.2f" : "%g", static_cast<double>(v));
    return text;
}
std::string describe(Vec3 v) {
    return "[" + describe(v.x) + ", " + describe(v.y) + ", " + describe(v.z) + "]";
}
float flatDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

NavigationModule::NavigationModule(Engine& engine) : engine_(engine) {
    filter_.setIncludeFlags(kWalkableFlag);
    filter_.setExcludeFlags(kClosedFlag);
    openFilter_.setIncludeFlags(kWalkableFlag);
    openFilter_.setExcludeFlags(0);
}

NavigationModule* NavigationModule::running() {
    return Engine::exists() ? Engine::current().module<NavigationModule>() : nullptr;
}

NavigationModule::~NavigationModule() = default;

bool NavigationModule::bake(int sceneId, const NavSettings& settings, std::string& error) {
    auto start = std::chrono::steady_clock::now();
    NavMeshPtr mesh = bakeNavMesh(gatherBakeInput(sceneId, settings.agentClimb), settings, error);
    if (!mesh) return false;
    for (AgentSlot& a : agents_) unplace(a);
    crowd_.reset();
    query_.reset(dtAllocNavMeshQuery());
    query_->init(mesh.get(), kQueryNodes);
    mesh_ = std::move(mesh);
    settings_ = settings;
    meshScene_ = sceneId;
    if (settings.crowdCapacity > 0) {
        crowd_.reset(dtAllocCrowd());
        float largest =
            std::max(settings.agentRadius * kCrowdRadiusPerBakeRadius, kMinCrowdAgentRadius);
        crowd_->init(settings.crowdCapacity, largest, mesh_.get());
        dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(kAvoidanceSlot);
        const AvoidanceSamples& q = kAvoidance[static_cast<int>(settings.avoidanceQuality)];
        params.adaptiveDivs = q.divisions;
        params.adaptiveRings = q.rings;
        params.adaptiveDepth = q.depth;
        crowd_->setObstacleAvoidanceParams(kAvoidanceSlot, &params);
        *crowd_->getEditableFilter(0) = filter_;
    }
    lastBakeMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (GateSlot& g : gates_) {
        findGatePolys(g);
        if (g.polys.empty() && g.gate->object().sceneId() == sceneId) warnGroundless(*g.gate);
    }
    applyGates();
    for (AgentSlot& a : agents_) place(a);
    return true;
}

void NavigationModule::warnGroundless(const NavGate& g) {
    engine_.log().write(Log::Level::Warning, "NavGate on object '" + g.object().name + "' at " +
                                                 describe(g.object().position()) +
                                                 ": no gate ground of the navigation mesh in "
                                                 "its box; it closes nothing");
}

void NavigationModule::addGate(NavGate& g) {
    for (const GateSlot& s : gates_)
        if (s.gate == &g) return;
    gates_.push_back(GateSlot{&g, {}, false});
    if (!mesh_) return;
    findGatePolys(gates_.back());
    // A gate of the scene whose mesh is already baked came too late to cut it.
    if (gates_.back().polys.empty() && g.object().sceneId() == meshScene_) warnGroundless(g);
    gatesDirty_ = true;
}

void NavigationModule::removeGate(NavGate& g) {
    auto it =
        std::find_if(gates_.begin(), gates_.end(), [&](const GateSlot& s) { return s.gate == &g; });
    if (it == gates_.end()) return;
    // Its ground opens; a closed gate over the same ground closes it again when applied.
    if (mesh_)
        for (dtPolyRef p : it->polys) mesh_->setPolyFlags(p, kWalkableFlag);
    gates_.erase(it);
    gatesDirty_ = true;
}

const std::vector<dtPolyRef>* NavigationModule::gatePolys(const NavGate& g) const {
    for (const GateSlot& s : gates_)
        if (s.gate == &g) return &s.polys;
    return nullptr;
}

// The gate-ground polygons whose centre lies in the gate's box, widened by a cell for the
// outline's simplification.
void NavigationModule::findGatePolys(GateSlot& g) {
    g.polys.clear();
    if (!query_) return;
    const NavGate& gate = *g.gate;
    const Object& o = gate.object();
    Vec3 half = gate.size * 0.5f;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        Vec3 p =
            o.transformPoint(gate.center + Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                i & 4 ? half.z : -half.z});
        lo = Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    float margin = settings_.cellSize;
    lo.y -= settings_.agentClimb;
    float c[3], e[3];
    put(c, (lo + hi) * 0.5f);
    put(e, (hi - lo) * 0.5f + Vec3{margin, margin, margin});
    dtPolyRef found[kMaxPathPolys];
    int n = 0;
    query_->queryPolygons(c, e, &openFilter_, found, &n, kMaxPathPolys);
    Vec3 scale = o.worldScale();
    for (int i = 0; i < n; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh_->getTileAndPolyByRefUnsafe(found[i], &tile, &poly);
        if (poly->getArea() != kGateArea || poly->vertCount == 0) continue;
        Vec3 centre;
        for (int v = 0; v < poly->vertCount; ++v) centre += vec(&tile->verts[poly->verts[v] * 3]);
        Vec3 at =
            o.inverseTransformPoint(centre / static_cast<float>(poly->vertCount)) - gate.center;
        auto inside = [&](float p, float h, float s) { return std::fabs(p) <= h + margin / s; };
        bool under = at.y >= -half.y - (settings_.agentClimb + margin) / scale.y && at.y <= half.y;
        if (inside(at.x, half.x, scale.x) && inside(at.z, half.z, scale.z) && under)
            g.polys.push_back(found[i]);
    }
}

bool NavigationModule::gatesChanged() const {
    if (gatesDirty_) return true;
    for (const GateSlot& g : gates_)
        if (g.gate->closed != g.appliedClosed) return true;
    return false;
}

// A polygon is closed while any closed gate holds it. Every walk planned across or round a gate
// may be wrong after a change, so every agent with a destination plans again.
void NavigationModule::applyGates() {
    gatesDirty_ = false;
    for (GateSlot& g : gates_) g.appliedClosed = g.gate->closed;
    if (!mesh_) return;
    for (const GateSlot& g : gates_)
        for (dtPolyRef p : g.polys) mesh_->setPolyFlags(p, kWalkableFlag);
    for (const GateSlot& g : gates_)
        if (g.appliedClosed)
            for (dtPolyRef p : g.polys) mesh_->setPolyFlags(p, kWalkableFlag | kClosedFlag);
    for (AgentSlot& a : agents_)
        if (a.placed && a.agent->hasDestination_) plan(a, a.agent->destination_);
}

void NavigationModule::dropMesh() {
    for (AgentSlot& a : agents_) unplace(a);
    for (GateSlot& g : gates_) g.polys.clear();
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    meshScene_ = 0;
}

void NavigationModule::sceneRemoved(int sceneId) {
    if (sceneId == meshScene_) dropMesh();
}

void NavigationModule::add(NavAgent& a) {
    if (slotOf(a)) return;
    AgentSlot s;
    s.agent = &a;
    a.slot_ = agents_.add(std::move(s));
    place(*slotOf(a));
}

void NavigationModule::remove(NavAgent& a) {
    AgentSlot* s = slotOf(a);
    if (!s) return;
    unplace(*s);
    agents_.remove(a.slot_);
    a.slot_ = {};
}

std::optional<Vec3> NavigationModule::placement(const NavAgent& a) {
    Vec3 from = a.object().position();
    auto warn = [&](const std::string& what) {
        engine_.log().write(Log::Level::Warning, "NavAgent on object '" + a.object().name +
                                                     "' at " + describe(from) + ": " + what);
    };
    // Checked before any search: Detour turns coordinates into tile numbers without a check.
    if (!finite(from)) {
        warn("not a finite position; left off the navigation mesh");
        return std::nullopt;
    }
    if (distanceOutside(*mesh_, from) > kMaxPlaceDistance) {
        warn("farther than " + describe(kMaxPlaceDistance) +
             " m from the navigation mesh; left off it");
        return std::nullopt;
    }
    if (auto at = nearestPoint(from, {kExtents[0], kExtents[1], kExtents[2]})) return at;
    // An agent left off the mesh would stand forever and hold up whatever waits for it; the
    // nearest walkable point is the least surprising place to put it.
    auto at = nearestPoint(from, extentsCovering(*mesh_, from));
    if (!at) {
        warn("the navigation mesh has no polygon to stand on; left off it");
        return std::nullopt;
    }
    warn("no navigation mesh within " + describe(kExtents[0]) +
         " m; placed at the nearest mesh point " + describe(*at) + ", " +
         describe(distance(from, *at)) + " m away");
    return at;
}

void NavigationModule::place(AgentSlot& s) {
    if (!mesh_ || s.placed) return;
    NavAgent& a = *s.agent;
    auto at = placement(a);
    if (!at) return;
    s.placed = true;
    s.position = *at;
    s.velocity = {};
    s.speedNow = 0;
    a.object().setPosition(*at);
    if (a.avoidance && crowd_ && crowdCount_ < settings_.crowdCapacity) {
        dtCrowdAgentParams p{};
        p.radius = a.radius;
        p.height = a.height;
        p.maxAcceleration = a.acceleration;
        p.maxSpeed = a.speed;
        p.collisionQueryRange = a.radius * kCollisionQueryRadii;
        p.pathOptimizationRange = a.radius * kPathOptimizationRadii;
        p.separationWeight = kSeparationWeight;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = kAvoidanceSlot;
        float pos[3];
        put(pos, *at);
        s.crowd = crowd_->addAgent(pos, &p);
        if (s.crowd >= 0) {
            ++crowdCount_;
            s.crowdSpeed = a.speed, s.crowdAcceleration = a.acceleration, s.crowdRadius = a.radius;
            s.crowdStopped = false;
            s.crowdTargetValid = false;
        }
    }
    if (a.hasDestination_) plan(s, a.destination_);
}

void NavigationModule::unplace(AgentSlot& s) {
    if (s.crowd >= 0 && crowd_) {
        crowd_->removeAgent(s.crowd);
        --crowdCount_;
    }
    s.crowd = -1;
    s.placed = false;
    s.hasPath = false;
    s.corners.clear();
    s.velocity = {};
    s.remaining = 0;
    s.targetRef = 0;
    s.endHeld = false;
}

std::optional<Vec3> NavigationModule::nearestPoint(Vec3 near, Vec3 extents) const {
    if (!query_) return std::nullopt;
    float c[3], e[3], out[3];
    put(c, near);
    put(e, extents);
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(c, e, &openFilter_, &ref, out)) || !ref)
        return std::nullopt;
    return vec(out);
}

bool NavigationModule::setDestination(NavAgent& a, Vec3 target) {
    AgentSlot* s = slotOf(a);
    if (!s || !s->placed) return false;
    if (s->endHeld && flatDistance(target, s->heldTarget) <= kStillTarget &&
        (s->crowd < 0 || s->crowdTargetValid))
        return true;
    // A target that stays on the path's end polygon and near the planned one only moves the
    // end of the path; anything else plans again.
    float h = 0;
    float t[3];
    put(t, target);
    bool near = s->targetRef && flatDistance(target, s->plannedTarget) <= a.replanDistance &&
                dtStatusSucceed(query_->getPolyHeight(s->targetRef, t, &h));
    if (!near) {
        plan(*s, target);
        return s->hasPath;
    }
    Vec3 end{target.x, h, target.z};
    s->heldTarget = target;
    s->endHeld = false;
    if (s->crowd >= 0) {
        s->end = end;
        dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowd);
        float e[3];
        put(e, end);
        // While a path is still being searched for, the crowd takes the target from
        // targetPos when it arrives, and the corridor must be moved once it has.
        s->endHeld = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
        if (s->endHeld) ag->corridor.moveTargetPosition(e, query_.get(), &filter_);
        dtVcopy(ag->targetPos, e);
    } else if (!s->corners.empty()) {
        // A partial path ends at the reachable point nearest the target; putting the target
        // there would send the agent straight from its last corner through whatever walls
        // the target off.
        if (s->complete) s->end = s->corners.back() = end;
        s->endHeld = true;
    }
    return s->hasPath;
}

void NavigationModule::plan(AgentSlot& s, Vec3 target) {
    NavAgent& a = *s.agent;
    s.plannedTarget = target;
    s.endHeld = false;
    s.hasPath = false;
    s.corners.clear();
    float start[3], end[3], startPt[3], endPt[3];
    put(start, s.position);
    put(end, target);
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(end, kExtents, &filter_, &endRef, endPt);
    // Only a plan that found a path has a polygon it ends on: a nearby target after a failed
    // one must plan again rather than move the end of a path that is not there.
    s.targetRef = 0;
    // A crowd agent stands on the mesh by being in the crowd: only the target needs a polygon.
    if (s.crowd < 0) query_->findNearestPoly(start, kExtents, &filter_, &startRef, startPt);
    if ((s.crowd < 0 && !startRef) || !endRef) {
        s.remaining = 0;
        return;
    }
    s.end = vec(endPt);
    if (s.crowd >= 0) {
        requestCrowdTarget(s, endRef, endPt);
        s.targetRef = endRef;
        s.hasPath = true;
        s.remaining = flatDistance(s.position, vec(endPt));
        if (a.stopped) dropCrowdTarget(s);
        s.crowdStopped = a.stopped;
        return;
    }
    auto path = cornersBetween(startRef, endRef, startPt, endPt, filter_);
    if (!path) return;
    s.complete = path->complete;
    s.end = vec(endPt);  // moved to the reachable end for a partial path
    s.corners.assign(path->corners.begin() + 1, path->corners.end());
    if (s.corners.empty()) s.corners.push_back(path->corners.back());
    s.targetRef = endRef;
    s.hasPath = true;
    float len = distance(s.position, s.corners[0]);
    for (std::size_t i = 1; i < s.corners.size(); ++i)
        len += distance(s.corners[i - 1], s.corners[i]);
    s.remaining = len;
}

std::optional<navigation::Path> NavigationModule::cornersBetween(dtPolyRef startRef,
                                                                 dtPolyRef endRef,
                                                                 const float* startPt, float* endPt,
                                                                 const dtQueryFilter& filter) {
    polys_.resize(kMaxPathPolys);
    int npolys = 0;
    query_->findPath(startRef, endRef, startPt, endPt, &filter, polys_.data(), &npolys,
                     kMaxPathPolys);
    if (npolys == 0) return std::nullopt;
    navigation::Path path;
    path.complete = polys_[npolys - 1] == endRef;
    if (!path.complete)  // partial: walk as close as the mesh allows
        query_->closestPointOnPoly(polys_[npolys - 1], endPt, endPt, nullptr);
    straight_.resize(kMaxCorners * 3);
    int ncorners = 0;
    query_->findStraightPath(startPt, endPt, polys_.data(), npolys, straight_.data(), nullptr,
                             nullptr, &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(vec(&straight_[i * 3]));
    if (path.corners.empty()) path.corners.push_back(vec(startPt));
    if (path.corners.size() == 1) path.corners.push_back(vec(endPt));
    return path;
}

std::optional<navigation::Path> NavigationModule::findPath(Vec3 from, Vec3 to,
                                                           navigation::ClosedGates closed) {
    if (!query_) return std::nullopt;
    const dtQueryFilter& filter = closed == navigation::ClosedGates::Avoid ? filter_ : openFilter_;
    float start[3], end[3], startPt[3], endPt[3];
    put(start, from);
    put(end, to);
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(start, kExtents, &filter, &startRef, startPt);
    query_->findNearestPoly(end, kExtents, &filter, &endRef, endPt);
    if (!startRef || !endRef) return std::nullopt;
    return cornersBetween(startRef, endRef, startPt, endPt, filter);
}

bool NavigationModule::warp(NavAgent& a, Vec3 position) {
    AgentSlot* s = slotOf(a);
    if (!s) return false;
    unplace(*s);
    a.object().setPosition(position);
    place(*s);
    return s->placed;
}

void NavigationModule::follow(AgentSlot& s, float dt) {
    NavAgent& a = *s.agent;
    float remaining = 0;
    if (!s.corners.empty()) {
        remaining = distance(s.position, s.corners[0]);
        for (std::size_t i = 1; i < s.corners.size(); ++i)
            remaining += distance(s.corners[i - 1], s.corners[i]);
    }
    float togo = remaining - a.stoppingDistance;
    if (a.stopped || togo <= 1e-4f) {
        s.velocity = {};
        s.speedNow = 0;
        s.remaining = remaining;
        return;
    }
    // Speed up to `speed`, and slow down in time to stop at the end.
    float brake = std::sqrt(2 * std::max(a.acceleration, 1e-3f) * togo);
    float wanted = std::min(a.speed, brake);
    float step = std::max(a.acceleration, 0.0f) * dt;
    s.speedNow = wanted > s.speedNow ? std::min(wanted, s.speedNow + step)
                                     : std::max(wanted, s.speedNow - step);
    float move = std::min(s.speedNow * dt, togo);
    Vec3 before = s.position;
    std::size_t consumed = 0;
    while (move > 0 && consumed < s.corners.size()) {
        Vec3 to = s.corners[consumed] - s.position;
        float len = to.length();
        if (len <= move) {
            s.position = s.corners[consumed++];
            move -= len;
        } else {
            s.position += to * (move / len);
            move = 0;
        }
    }
    // The end corner stays, so that moving destinations keep a path to follow.
    if (consumed >= s.corners.size()) consumed = s.corners.size() - 1;
    s.corners.erase(s.corners.begin(), s.corners.begin() + consumed);
    s.velocity = dt > 0 ? (s.position - before) / dt : Vec3{};
    s.remaining = std::max(0.0f, remaining - distance(before, s.position));
    a.object().setPosition(s.position);
}

void NavigationModule::updateCrowdParams(AgentSlot& s) {
    NavAgent& a = *s.agent;
    if (a.speed == s.crowdSpeed && a.acceleration == s.crowdAcceleration &&
        a.radius == s.crowdRadius)
        return;
    dtCrowdAgentParams p = crowd_->getAgent(s.crowd)->params;
    p.maxSpeed = s.crowdSpeed = a.speed;
    p.maxAcceleration = s.crowdAcceleration = a.acceleration;
    p.radius = s.crowdRadius = a.radius;
    crowd_->updateAgentParameters(s.crowd, &p);
}

// A new target, or none, is not a valid one until the crowd has been read again.
void NavigationModule::requestCrowdTarget(AgentSlot& s, dtPolyRef ref, const float* at) {
    crowd_->requestMoveTarget(s.crowd, ref, at);
    s.crowdTargetValid = false;
}

void NavigationModule::dropCrowdTarget(AgentSlot& s) {
    crowd_->resetMoveTarget(s.crowd);
    s.crowdTargetValid = false;
}

void NavigationModule::readCrowd(AgentSlot& s, float) {
    const dtCrowdAgent* ag = crowd_->getAgent(s.crowd);
    s.crowdTargetValid = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    s.position = vec(ag->npos);
    s.velocity = vec(ag->vel);
    float left = 0;
    Vec3 from = s.position;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = vec(&ag->cornerVerts[i * 3]);
        left += distance(from, c);
        from = c;
    }
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        left += distance(from, s.end);
    s.remaining = s.hasPath ? left : 0;
    s.agent->object().setPosition(s.position);
}

void NavigationModule::turn(AgentSlot& s, float dt) {
    NavAgent& a = *s.agent;
    if (a.angularSpeed <= 0) return;
    Vec3 towards = s.velocity;
    if (towards.x * towards.x + towards.z * towards.z < 1e-6f) {
        if (!a.faceDestination || !a.hasDestination_) return;
        towards = a.destination_ - s.position;
        // Standing on the destination itself there is nothing to face.
        if (towards.x * towards.x + towards.z * towards.z < 1e-4f) return;
    }
    Object& o = a.object();
    float want = std::atan2(towards.x, towards.z) * kRadToDeg;
    // The heading written last time stands unless something else turned the object: reading
    // it back from the quaternion every frame cost more than the walk itself.
    bool ours = s.turned && o.rotation() == s.turnedTo;
    float have = ours ? s.heading : o.eulerAngles().y;
    float diff = std::remainder(want - have, 360.0f);
    if (ours && std::abs(diff) < kFacing) return;
    float most = a.angularSpeed * dt;
    s.heading = have + std::clamp(diff, -most, most);
    if (std::abs(s.heading) > 360) s.heading = std::remainder(s.heading, 360.0f);
    o.setRotation(Quat::euler(0, s.heading, 0));
    s.turnedTo = o.rotation();
    s.turned = true;
}

void NavigationModule::afterFrameTicks(float dt) {
    if (mesh_ && gatesChanged()) applyGates();
    if (dt <= 0 || !mesh_) return;  // paused: agents stand still
    bool anyCrowd = false;
    for (AgentSlot& s : agents_) {
        if (!s.placed) continue;
        // The crowd flag may be set after the agent was enabled (a spawned template, code).
        bool crowd =
            s.agent->avoidance && crowd_ && (s.crowd >= 0 || crowdCount_ < settings_.crowdCapacity);
        if (crowd != (s.crowd >= 0)) {
            unplace(s);
            place(s);
        }
        if (s.crowd >= 0) {
            anyCrowd = true;
            updateCrowdParams(s);
            if (s.agent->stopped != s.crowdStopped && s.hasPath) {
                s.crowdStopped = s.agent->stopped;
                if (s.crowdStopped) {
                    dropCrowdTarget(s);
                } else {
                    float t[3];
                    put(t, s.end);
                    requestCrowdTarget(s, s.targetRef, t);
                    s.endHeld = false;
                }
            }
            continue;
        }
        follow(s, dt);
        turn(s, dt);
    }
    if (!anyCrowd) return;
    crowd_->update(dt, nullptr);
    for (AgentSlot& s : agents_) {
        if (!s.placed || s.crowd < 0) continue;
        readCrowd(s, dt);
        turn(s, dt);
    }
}

void installNavigation(Engine& engine) {
    auto& module = engine.addModule(std::make_unique<NavigationModule>(engine));
    RS_REGISTER(engine.registry(), NavAgent);
    RS_REGISTER(engine.registry(), NavGate);
    SceneSection section;
    section.name = "navigation";
    section.check = [](const nlohmann::json& data, std::string& error) {
        NavSettings s;
        return parseNavSettings(data, s, error);
    };
    section.apply = [&module, &engine](int sceneId, const nlohmann::json& data) {
        NavSettings s;
        std::string error;
        if (parseNavSettings(data, s, error) && module.bake(sceneId, s, error)) return;
        engine.log().write(Log::Level::Error, "navigation: " + error);
    };
    engine.scenes().addSection(std::move(section));
}

}  // namespace rs::engine
