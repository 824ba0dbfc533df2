// Baking the navigation mesh with Recast: the marked static colliders of a scene become
// triangles (ground keeps Recast's slope test, obstacles are never walkable), then the usual
// single-mesh pipeline turns them into one Detour tile, with the ground under each gate kept
// as polygons of its own.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "core/physics.h"
#include "core/scene.h"
#include "engine/navigation/Navigation.h"

namespace rs::engine {

namespace {

void addTriangle(BakeInput& in, Vec3 a, Vec3 b, Vec3 c, bool walkable) {
    // Recast tests slopes on the normal cross(b - a, c - a): make it point up, whatever the
    // winding of the source, so that a ground face never reads as a ceiling.
    if (cross(b - a, c - a).y < 0) std::swap(b, c);
    int base = static_cast<int>(in.vertices.size() / 3);
    for (Vec3 v : {a, b, c}) in.vertices.insert(in.vertices.end(), {v.x, v.y, v.z});
    in.triangles.insert(in.triangles.end(), {base, base + 1, base + 2});
    in.walkable.push_back(walkable ? 1 : 0);
}

// A box given by its centre and half sizes in the collider's frame.
void addBox(BakeInput& in, const Object& o, Vec3 centre, Vec3 half, bool walkable) {
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 local{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        corner[i] = o.transformPoint(centre + local);
    }
    SolidBox solid{o.transformPoint(centre), {}};
    for (int i = 0; i < 3; ++i) {
        Vec3 edge{i == 0 ? half.x : 0, i == 1 ? half.y : 0, i == 2 ? half.z : 0};
        solid.half[i] = o.transformPoint(centre + edge) - solid.centre;
    }
    in.solids.push_back(solid);
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) {
        addTriangle(in, corner[f[0]], corner[f[1]], corner[f[2]], walkable);
        addTriangle(in, corner[f[0]], corner[f[2]], corner[f[3]], walkable);
    }
}

void addCollider(BakeInput& in, const Collider& c) {
    bool walkable = c.navArea == NavArea::Walkable;
    const Object& o = c.object();
    switch (c.shape()) {
        case ColliderShape::Box:
            addBox(in, o, c.center, static_cast<const BoxCollider&>(c).size * 0.5f, walkable);
            break;
        case ColliderShape::Sphere: {
            float r = static_cast<const SphereCollider&>(c).radius;
            addBox(in, o, c.center, {r, r, r}, walkable);  // its bounds are close enough
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            float r = cap.radius, h = std::max(cap.height * 0.5f, r);
            Vec3 half = cap.axis == Axis::X   ? Vec3{h, r, r}
                        : cap.axis == Axis::Y ? Vec3{r, h, r}
                                              : Vec3{r, r, h};
            addBox(in, o, c.center, half, walkable);
            break;
        }
        case ColliderShape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            int n = static_cast<int>(m.vertices.size());
            for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
                int a = m.triangles[i], b = m.triangles[i + 1], d = m.triangles[i + 2];
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                addTriangle(in, o.transformPoint(m.vertices[a] + c.center),
                            o.transformPoint(m.vertices[b] + c.center),
                            o.transformPoint(m.vertices[d] + c.center), walkable);
            }
            break;
        }
    }
}

bool inside(const SolidBox& b, Vec3 p) {
    Vec3 d = p - b.centre;
    for (const Vec3& h : b.half) {
        float len2 = dot(h, h);
        if (len2 <= 0 || std::fabs(dot(d, h)) >= len2) return false;
    }
    return true;
}

// Ground spans whose floor, raised by a step, is still inside a solid volume are closed: that
// floor is covered by the block (the ground beneath it, or a face inside an overlap), and an
// agent placed or led there would stand inside it. Tops are never closed, since a step above
// them is outside.
void closeGroundInsideSolids(const std::vector<SolidBox>& solids, float step,
                             rcCompactHeightfield& chf) {
    for (const SolidBox& b : solids) {
        Vec3 reach{};
        for (const Vec3& h : b.half)
            reach = reach + Vec3{std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
        auto cell = [&](float at, float origin) {
            return static_cast<int>(std::floor((at - origin) / chf.cs));
        };
        int x0 = std::max(0, cell(b.centre.x - reach.x, chf.bmin[0]));
        int x1 = std::min(chf.width - 1, cell(b.centre.x + reach.x, chf.bmin[0]));
        int z0 = std::max(0, cell(b.centre.z - reach.z, chf.bmin[2]));
        int z1 = std::min(chf.height - 1, cell(b.centre.z + reach.z, chf.bmin[2]));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const rcCompactCell& c = chf.cells[x + z * chf.width];
                for (unsigned i = c.index, end = c.index + c.count; i < end; ++i) {
                    Vec3 p{chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs,
                           chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch + step,
                           chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs};
                    if (inside(b, p)) chf.areas[i] = RC_NULL_AREA;
                }
            }
    }
}

template <class T, void (*Free)(T*)>
struct Freed {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freed<rcHeightfield, rcFreeHeightField>>;
using Compact =
    std::unique_ptr<rcCompactHeightfield, Freed<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freed<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freed<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, Freed<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

}  // namespace

BakeInput gatherBakeInput(int sceneId, float climb) {
    BakeInput in;
    for (Object* o : sceneObjects()) {
        if (o->sceneId() != sceneId || !o->isActiveInTree()) continue;
        for (Collider* c : o->components<Collider>())
            if (c->enabled() && !c->trigger && c->navArea != NavArea::None && !c->attachedBody())
                addCollider(in, *c);
        for (NavGate* g : o->components<NavGate>())
            if (g->enabled()) in.gates.push_back(outlineOf(*g, climb));
    }
    return in;
}

GateOutline outlineOf(const NavGate& gate, float climb) {
    const Object& o = gate.object();
    Vec3 h = gate.size * 0.5f;
    GateOutline out;
    // The box's bottom corners round its outline; its top only for the heights it spans.
    const Vec3 round[4] = {
        {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
    out.bottom = out.top = o.transformPoint(gate.center + round[0]).y;
    for (int i = 0; i < 4; ++i) {
        Vec3 low = o.transformPoint(gate.center + round[i]);
        Vec3 high = o.transformPoint(gate.center + Vec3{round[i].x, h.y, round[i].z});
        out.corners[i * 3] = low.x, out.corners[i * 3 + 1] = low.y, out.corners[i * 3 + 2] = low.z;
        out.bottom = std::min({out.bottom, low.y, high.y});
        out.top = std::max({out.top, low.y, high.y});
    }
    // Ground a step below the box still belongs to it, as an agent standing there would.
    out.bottom -= climb;
    return out;
}

NavMeshPtr bakeNavMesh(const BakeInput& in, const NavSettings& s, std::string& error) {
    int nverts = static_cast<int>(in.vertices.size() / 3);
    int ntris = static_cast<int>(in.walkable.size());
    if (ntris == 0) {
        error = "no collider is marked for the navigation mesh (navArea)";
        return nullptr;
    }
    // 1. The voxel grid, in cells: cs across and ch up (world units, from the scene's
    //    navigation settings). Agent sizes become whole cells, rounded so that the mesh
    //    errs on the safe side: height and radius up (never a corridor too low or too tight),
    //    climb down (never a step too high).
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // The rest are Recast's usual single-mesh values. Outline edges at most 12 world units
    // long (in cells), so long walls still get vertices for paths to bend at; outlines may
    // stray 1.3 cells from the voxel border (less makes many tiny edges, more cuts corners).
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Regions, in cells (area): islands under 8 x 8 cells (2 x 2 m at 0.25) are dropped as
    // noise, such as a box top; regions under 20 x 20 cells merge into a neighbour, so an
    // open floor is a few large polygons rather than many slivers.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;  // Detour's limit is 6; more per polygon means fewer polygons
    // The detail mesh follows the ground's height every 6 cells across, to within one cell
    // up: agents stand on the floor without a height field of their own.
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(in.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // 2. Which triangles are ground: Recast's slope test, and obstacles never are.
    rcContext ctx(false);  // no timers or log: a failure is reported by the result below
    std::vector<unsigned char> areas(ntris, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.vertices.data(), nverts,
                            in.triangles.data(), ntris, areas.data());
    for (int i = 0; i < ntris; ++i)
        if (!in.walkable[i]) areas[i] = RC_NULL_AREA;

    // 3. Voxels to polygons: rasterise, drop spans an agent cannot stand in (a step under
    //    the climb is kept walkable, ledges and low ceilings are not), shrink the walkable
    //    area by the agent radius, mark the ground under each gate as gate ground (regions
    //    never cross from one area to another, so the gate's ground comes out as polygons of
    //    its own), cut it into regions, trace their outlines, make polygons, then the detail
    //    mesh that follows the ground's height.
    Heightfield hf(rcAllocHeightfield());
    Compact chf(rcAllocCompactHeightfield());
    Contours cset(rcAllocContourSet());
    PolyMesh pmesh(rcAllocPolyMesh());
    Detail dmesh(rcAllocPolyMeshDetail());
    bool ok =
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
        rcRasterizeTriangles(&ctx, in.vertices.data(), nverts, in.triangles.data(), areas.data(),
                             ntris, *hf, cfg.walkableClimb);
    if (ok) {
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
        if (ok) closeGroundInsideSolids(in.solids, std::max(s.agentClimb, cfg.ch), *chf);
        ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        for (const GateOutline& g : in.gates)
            if (ok) rcMarkConvexPolyArea(&ctx, g.corners, 4, g.bottom, g.top, kGateArea, *chf);
        ok = ok && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
             rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
             rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                   cfg.detailSampleMaxError, *dmesh);
    }
    if (!ok || pmesh->npolys == 0) {
        error = ok ? "the navigation mesh came out empty (no walkable ground wide enough)"
                   : "Recast could not build the navigation mesh";
        return nullptr;
    }
    // Ground and gate ground are walkable; the navigation module closes gates at run time.
    for (int i = 0; i < pmesh->npolys; ++i) {
        unsigned char area = pmesh->areas[i];
        pmesh->flags[i] = area == RC_WALKABLE_AREA || area == kGateArea ? kWalkableFlag : 0;
    }

    // 4. One Detour tile from the polygons, with a bounding-volume tree for nearest-polygon
    //    queries; the agent sizes go in unrounded, in world units.
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "Detour could not make the navigation mesh data (too many vertices?)";
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "Detour could not load the navigation mesh";
        return nullptr;
    }
    return mesh;
}

bool parseNavSettings(const nlohmann::json& data, NavSettings& out, std::string& error) {
    if (!data.is_object()) {
        error = ": expected an object";
        return false;
    }
    struct Number {
        const char* name;
        float* value;
    };
    const Number numbers[] = {{"agentRadius", &out.agentRadius}, {"agentHeight", &out.agentHeight},
                              {"agentClimb", &out.agentClimb},   {"maxSlope", &out.maxSlope},
                              {"cellSize", &out.cellSize},       {"cellHeight", &out.cellHeight}};
    for (auto& [key, value] : data.items()) {
        if (key == "crowdCapacity") {
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                value.get<long long>() > 100000) {
                error = "/crowdCapacity: expected a whole number from 0 to 100000";
                return false;
            }
            out.crowdCapacity = value.get<int>();
            continue;
        }
        if (key == "avoidanceQuality") {
            static const std::pair<const char*, AvoidanceQuality> names[] = {
                {"low", AvoidanceQuality::Low},
                {"medium", AvoidanceQuality::Medium},
                {"high", AvoidanceQuality::High}};
            const std::pair<const char*, AvoidanceQuality>* found = nullptr;
            for (auto& n : names)
                if (value.is_string() && value.get<std::string>() == n.first) found = &n;
            if (!found) {
                error = "/avoidanceQuality: expected \"low\", \"medium\" or \"high\"";
                return false;
            }
            out.avoidanceQuality = found->second;
            continue;
        }
        const Number* n = nullptr;
        for (auto& cand : numbers)
            if (key == cand.name) n = &cand;
        if (!n) {
            error = "/" + key + ": unknown navigation setting";
            return false;
        }
        if (!value.is_number()) {
            error = "/" + key + ": expected a number";
            return false;
        }
        float v = value.get<float>();
        bool zeroOk = key == "agentClimb";
        if (!std::isfinite(v) || v < 0 || (v == 0 && !zeroOk) || (key == "maxSlope" && v >= 90)) {
            error = "/" + key +
                    (key == "maxSlope" ? ": expected degrees above 0 and below 90"
                                       : ": expected a positive number");
            return false;
        }
        *n->value = v;
    }
    return true;
}

}  // namespace rs::engine
