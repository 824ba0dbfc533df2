// Navigation cost: 2,000 agents chasing one target that moves a little every frame, through
// the engine (NavAgent, one engine frame per step) against direct Detour calls doing the same
// work on the same mesh (the floor): a plain path follow (findPath + findStraightPath when the
// target leaves the end polygon or drifts past the re-plan distance, corners followed by hand),
// and Detour's crowd with local avoidance.
//
// The chase map is this benchmark's own: a 100 x 100 floor with 36 box obstacles
// (nav.bench_map_bake_ms). nav.bake_ms is the run map's bake (assets/scenes/GameFPS.json),
// or this map's when the run map is not there.
//
// The two sides' frames are timed in turn. Prints nav.bake_ms, nav.engine_ms_per_frame and
// nav.floor_ms_per_frame (the median frames), nav.ratio_vs_floor (the median of the frames'
// ratios, only once every agent ends where the floor's does), and the same three for the
// crowd: nav.crowd_engine_ms_per_frame, nav.crowd_floor_ms_per_frame, nav.crowd_ratio_vs_floor.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DetourFloors.h"
#include "GameEngine.h"
#include "Paired.h"
#include "app/GameComponents.h"
#include "core/navigation.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/navigation/Navigation.h"
#include "engine/world/SceneSwitcher.h"

namespace {

constexpr int kAgents = 2000;
constexpr int kFrames = 240;
// Only the floors are given this step; the engine advances by the frame length in its own options.
constexpr float kDt = 1.0f / 60.0f;
// Given to the engine's agents and to both floors, so all of them tolerate the same target drift
// before planning again.
constexpr float kReplan = 0.5f;
using benchfloor::kExtents;

using Clock = std::chrono::steady_clock;

std::string mapScene() {
    std::string s = R"({"navigation": {"agentRadius": 0.4, "agentHeight": 2, "agentClimb": 0.3,
      "cellSize": 0.25, "crowdCapacity": )" +
                    std::to_string(kAgents) + R"(}, "objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100], "navArea": "Walkable"}]})";
    // Centres run from -40 to 40 in steps of 16, so 4-wide boxes leave lanes 12 wide between them.
    // Each entry starts with a comma because the floor is already in the array.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            s +=
                R"(, {"name": "Box", "position": [)" + std::to_string(-40 + i * 16) + ", 1, " +
                std::to_string(-40 + j * 16) +
                R"(], "components": [{"type": "BoxCollider", "size": [4, 2, 4], "navArea": "Obstacle"}]})";
    s += "]}";
    return s;
}

std::vector<rs::Vec3> starts() {
    // The fixed seed makes every call return the same list, so the engine and the floor it is
    // compared with start from the same points. The braces below also fix the draw order: x, then
    // z.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-45, 45);
    std::vector<rs::Vec3> out;
    for (int i = 0; i < kAgents; ++i) out.push_back({d(rng), 0, d(rng)});
    return out;
}

// The target walks a slow circle round the middle.
rs::Vec3 targetAt(int frame) {
    // At radius 12 this moves the target about 0.048 units a frame. Measured from where a path was
    // planned, it is 0.48 away after 10 frames and 0.53 after 11, so drift passes kReplan about
    // every 11 frames.
    float a = frame * 0.004f;
    return {12 * std::cos(a), 0, 12 * std::sin(a)};
}

struct EngineRun {
    std::unique_ptr<rs::engine::Engine> engine;
    std::vector<rs::NavAgent*> agents;
    double bakeMs = 0;

    explicit EngineRun(bool avoidance) {
        auto dir = std::filesystem::temp_directory_path() / "railstrike-bench-nav";
        std::filesystem::create_directories(dir / "scenes");
        // The temporary stream closes at the end of this statement, so the scene is fully written
        // before the engine loads it by name.
        std::ofstream(dir / "scenes" / "NavBench.json") << mapScene();
        rs::engine::EngineOptions o;
        o.echoLog = false;
        o.assetsDir = dir;
        o.prefsFile = dir / "prefs.db";
        engine = std::make_unique<rs::engine::Engine>(o);
        rs::engine::installStandardModules(*engine);
        std::string error;
        if (!engine->scenes().loadNow("NavBench", error))
            std::fprintf(stderr, "%s\n", error.c_str());
        // Read after the load, which has to come before the agents are created on the map.
        bakeMs = engine->module<rs::engine::NavigationModule>()->lastBakeMs();
        for (rs::Vec3 p : starts()) {
            rs::Object& o = rs::createObject("Walker");
            o.setPosition(p);
            auto& a = o.addComponent<rs::NavAgent>();
            // Chooses the matching floor: off is compared with PlainFloor, on with CrowdFloor.
            a.avoidance = avoidance;
            a.angularSpeed = 0;  // the floor does not turn its agents either
            a.replanDistance = kReplan;
            agents.push_back(&a);
        }
        // An untimed step before any destination is set, so first-step work stays out of the
        // samples.
        engine->step();
    }

    double frame(int f) {
        auto t0 = Clock::now();
        rs::Vec3 target = targetAt(f);
        // Setting destinations is inside the timed span because the floors' timings also include
        // their retargeting.
        for (rs::NavAgent* a : agents) a->setDestination(target);
        engine->step();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }

    // The mesh is borrowed from the engine, so a floor using it must be destroyed first. Declaring
    // the floor after the EngineRun in main gives that order.
    const dtNavMesh* mesh() const { return bakedNavMesh(*engine); }
};

// Plain path following with direct Detour calls.
struct PlainFloor {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    // Members are initialised in declaration order, so query and filter must stay above this one,
    // which is constructed from them.
    benchfloor::PathFollower pather{query, filter};
    std::vector<benchfloor::PathFollower::Agent> agents;

    explicit PlainFloor(const dtNavMesh* mesh) {
        query->init(mesh, 4096);
        filter.setIncludeFlags(1);
        for (rs::Vec3 p : starts()) {
            benchfloor::PathFollower::Agent a;
            float c[3] = {p.x, p.y, p.z};
            dtPolyRef ref;
            // Writes the nearest point on the mesh into a.pos, so the agent starts on the mesh
            // even when its random point falls inside a box.
            query->findNearestPoly(c, kExtents, &filter, &ref, a.pos);
            agents.push_back(a);
        }
    }
    ~PlainFloor() { dtFreeNavMeshQuery(query); }

    double frame(int f) {
        auto t0 = Clock::now();
        rs::Vec3 tv = targetAt(f);
        float target[3] = {tv.x, tv.y, tv.z};
        for (auto& a : agents) pather.retarget(a, target, kReplan);
        for (auto& a : agents) benchfloor::PathFollower::follow(a, kDt, 3.5f, 8, 0);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

// Detour's crowd, driven directly.
struct CrowdFloor {
    dtCrowd* crowd = dtAllocCrowd();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    struct Agent {
        int idx;
        // Zero is Detour's null polygon reference: no target has been requested yet.
        dtPolyRef targetRef = 0;
        float planned[3] = {0, 0, 0};
    };
    std::vector<Agent> agents;

    explicit CrowdFloor(const dtNavMesh* mesh) {
        query->init(mesh, 4096);
        filter.setIncludeFlags(1);
        crowd->init(kAgents, 1.0f, const_cast<dtNavMesh*>(mesh));
        for (rs::Vec3 p : starts()) {
            float c[3] = {p.x, p.y, p.z}, on[3];
            dtPolyRef ref;
            query->findNearestPoly(c, kExtents, &filter, &ref, on);
            dtCrowdAgentParams q = benchfloor::crowdParams(0.5f, 2, 8, 3.5f);
            agents.push_back({crowd->addAgent(on, &q)});
        }
        // The engine's first frame, before any destination, already steers agents that
        // stand too close apart.
        crowd->update(kDt, nullptr);
    }
    ~CrowdFloor() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    double frame(int f) {
        auto t0 = Clock::now();
        rs::Vec3 tv = targetAt(f);
        float target[3] = {tv.x, tv.y, tv.z};
        for (Agent& a : agents) {
            float h;
            // Decides between a new path request and a cheap nudge of the old one. h is the height
            // used for the nudge, so it is read only in the else branch.
            if (!benchfloor::keepsPath(query, a.targetRef, a.planned, target, kReplan, h)) {
                float on[3];
                // Keeps the requested target, not the snapped point, so later drift is measured
                // between raw target positions.
                dtVcopy(a.planned, target);
                query->findNearestPoly(target, kExtents, &filter, &a.targetRef, on);
                crowd->requestMoveTarget(a.idx, a.targetRef, on);
            } else {
                float e[3] = {target[0], h, target[2]};
                dtCrowdAgent* ag = crowd->getEditableAgent(a.idx);
                // The corridor's end is moved only once the path is valid; while a request is
                // pending, the corridor does not yet lead to this target. targetPos is updated
                // either way, so the agent's stored goal stays current.
                if (ag->targetState == DT_CROWDAGENT_TARGET_VALID)
                    ag->corridor.moveTargetPosition(e, query, &filter);
                dtVcopy(ag->targetPos, e);
            }
        }
        crowd->update(kDt, nullptr);
        // Volatile accesses cannot be dropped, so every agent's position is really read back
        // within the timed span.
        volatile float sink = 0;
        for (Agent& a : agents) sink = sink + crowd->getAgent(a.idx)->npos[0];
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
};

// The run map's bake, when its scene is there (benchmarks run from the repository root).
double runMapBakeMs() {
    if (!std::filesystem::exists("assets/scenes/GameFPS.json")) return -1;
    rs::engine::EngineOptions o;
    o.echoLog = false;
    o.prefsFile = std::filesystem::temp_directory_path() / "railstrike-bench-nav-prefs.db";
    rs::engine::Engine engine(o);
    rs::engine::installStandardModules(engine);
    // Registered before the load so that the scene can name the game's component types.
    rs::registerGameComponents(engine.registry());
    std::string error;
    if (!engine.scenes().loadNow("GameFPS", error)) {
        std::fprintf(stderr, "# run map not loaded: %s\n", error.c_str());
        return -1;
    }
    auto* nav = engine.module<rs::engine::NavigationModule>();
    return nav->ready() ? nav->lastBakeMs() : -1;
}

// Frame by frame in turn, which side goes first alternating.
template <class A, class B>
bench::Rounds sideBySide(A& a, B& b) {
    bench::Rounds out;
    for (int f = 0; f < kFrames; ++f) {
        if (f % 2 == 0) {
            double e = a.frame(f);
            out.add(e, b.frame(f));
        } else {
            double fl = b.frame(f);
            out.add(a.frame(f), fl);
        }
    }
    return out;
}

// Agents standing apart on the two sides at the end, beyond a millimetre.
template <class Place>
int apart(const EngineRun& e, Place floorPlace) {
    int n = 0;
    for (std::size_t i = 0; i < e.agents.size(); ++i) {
        rs::Vec3 p = e.agents[i]->object().position();
        const float* q = floorPlace(i);
        float dx = p.x - q[0], dy = p.y - q[1], dz = p.z - q[2];
        n += std::sqrt(dx * dx + dy * dy + dz * dz) > 1e-3f;
    }
    return n;
}

}  // namespace

int main() {
    bench::WorkCheck check("nav");
    double bake = 0;
    bench::Rounds plain, crowd;
    int plainApart = 0, crowdApart = 0;
    {
        EngineRun engine(false);
        bake = engine.bakeMs;
        PlainFloor floor(engine.mesh());
        plain = sideBySide(engine, floor);
        plainApart = apart(engine, [&](std::size_t i) { return floor.agents[i].pos; });
    }
    {
        EngineRun engine(true);
        CrowdFloor floor(engine.mesh());
        crowd = sideBySide(engine, floor);
        crowdApart = apart(engine, [&](std::size_t i) {
            return floor.crowd->getAgent(floor.agents[i].idx)->npos;
        });
    }
    double runMap = runMapBakeMs();
    if (runMap >= 0) {
        std::printf("nav.bake_ms = %.2f ms\n", runMap);
        std::printf("nav.bench_map_bake_ms = %.2f ms\n", bake);
    } else {
        std::printf("# no run map: nav.bake_ms is this benchmark's 100 x 100 map with 36 boxes\n");
        std::printf("nav.bake_ms = %.2f ms\n", bake);
    }
    std::printf("nav.engine_ms_per_frame = %.3f ms\n", plain.engineMedian());
    std::printf("nav.floor_ms_per_frame = %.3f ms\n", plain.floorMedian());
    if (plainApart > 0)
        check.differs(std::to_string(plainApart) + " plain agents stand apart at the end");
    else
        std::printf("nav.ratio_vs_floor = %.3f x\n", plain.ratio());
    std::printf("nav.crowd_engine_ms_per_frame = %.3f ms\n", crowd.engineMedian());
    std::printf("nav.crowd_floor_ms_per_frame = %.3f ms\n", crowd.floorMedian());
    if (crowdApart > 0)
        check.differs(std::to_string(crowdApart) + " crowd agents stand apart at the end");
    else
        std::printf("nav.crowd_ratio_vs_floor = %.3f x\n", crowd.ratio());
    return check.exitCode();
}
