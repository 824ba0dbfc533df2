// Free-roam enemies: N of them chasing the player on the FreeRoam map, through the engine with
// the game's own components, against the same work done with direct library calls (the
// floor), for N = 100, 500 and 2,000.
//
// Engine side: assets/scenes/FreeRoam.json loaded as the game loads it (its mesh baked by
// Recast, its own fifteen enemies and everything else of the map running), and N copies of
// the Ghoul, Brawler and Spitter templates in turn, spawned on the mesh all over the map,
// chasing the player, who stands at the start. Every copy runs its behaviour control,
// animation control, AI (a destination every physics tick, the speed band, walk or run,
// attack choices, blocking animations), effect and sound components; its Animator advances,
// its NavAgent walks (plain path following: the templates walk without crowd avoidance), its
// five colliders (sight, attack range and hand volumes, body and head) follow it every
// physics step against the player's body, and the Spitter's fire particles fly with a ray
// each per physics step. Strikes and fire are made harmless (damage 0) so the chase goes on,
// and the player's guns and knife are put away, so no enemy is ever hit.
// Each copy sees the player at once, as if the player had entered its sight.
//
// Floor: from the same spawn points, the same mesh (the engine's bake, its closed doors kept
// out as the agents' filter keeps them) and plain Detour path following with the engine's re-plan
// rule and arithmetic; per physics tick, per enemy, the same decisions in plain code on state and
// parameter indices (the behaviour read back from the animation, the trigger change, the blocking
// states, the speed band, walk or run from the last measured speed, attack choices drawn from a
// copy of the game's random generator and the shout, the idle alternation, the effect and sound
// windows); then a Bullet world holding the map's solid colliders, the player's sleeping capsule
// and the five shapes of every enemy, each shape moved when its enemy moved, stepped, with the
// pairs touching the player compared to the last step's by the engine's rule (a pair enters on a
// point that reaches the surface and stays while Bullet keeps any point) for the enters and exits
// the volumes act on; then the particles, each cone direction drawn from a copy of the particle
// layer's sequence, with one Bullet ray each. Per frame each enemy's path walk and turn, and
// its animation record: the engine's own layer run, stepped by the engine's layer update and
// posed into one array of part transforms by the engine's sampler (as the wave floor poses),
// so both sides take the same transitions at the same instants.
//
// Both sides warm up the same 2 simulated seconds from the spawn, frame by frame in turn, and
// are then timed over the same 10 simulated seconds (at 2,000: 3), second by second in turn,
// three times (at 2,000: once) from a fresh start. Before a ratio is printed both sides must
// end in the same state: the same enemies in attack range, the same strikes on the player,
// the same attack choices drawn, every enemy in the same animation state at the same time and
// standing where the engine's stands, and as many particles in flight; a difference is an
// error line and exit code 1. Both sides spend most of their time in Bullet's broadphase: the
// sight volumes of enemies crowding round the player overlap one another, and every moved
// volume is searched against the others although no two body-less shapes ever pair.
//
// Prints enemy.realtime_factor_n<N> and enemy.floor_realtime_factor_n<N> (simulated seconds
// per wall second of the median timed second) and enemy.ratio_vs_floor_n<N> (the median of
// the timed seconds' engine / floor ratios).
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BulletFloors.h"
#include "DetourFloors.h"
#include "EngineAgents.h"
#include "FloorAnimator.h"
#include "GameEngine.h"
#include "Paired.h"
#include "app/GameComponents.h"
#include "character/KnockWithKnife.h"
#include "core/animterms.h"
#include "core/navigation.h"
#include "core/particles.h"
#include "core/physics.h"
#include "core/resources.h"
#include "core/scene.h"
#include "core/tags.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyAnimationControl.h"
#include "enemy/EnemyAttack.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyFireAttack.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyPlayPartEffect.h"
#include "enemy/EnemyPlaySound.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/Random.h"
#include "engine/animation/AnimClips.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimatorController.h"
#include "engine/navigation/Navigation.h"
#include "engine/world/SceneSwitcher.h"
#include "weapons/GunControlSystem.h"

namespace {

using B = rs::EnemyBehaviorList;
using rs::Quat;
using rs::Vec3;

// The engine's frame and physics step, as its clock has them.
const float kDt = static_cast<float>(1.0 / 60.0);
constexpr float kPhysicsStep = 0.02f;
constexpr int kWarmFrames = 120;
constexpr int kSliceFrames = 60;
constexpr int kSlices = 10;
constexpr int kRounds = 3;
// At the end each enemy stands where the engine's does, to within this (m).
constexpr float kPlaceTolerance = 1e-3f;
const char* const kKinds[] = {"Ghoul", "Brawler", "Spitter"};
constexpr std::size_t kBehaviors = rs::EnemyBehavior::kEnemyBehaviorListNames.size();

// The engine's AI and navigation rules, as constants of their own files.
constexpr float kSlowSpeed = 1.0f, kFastSpeed = 4.0f, kSpeedBand = 0.5f;
constexpr float kBlockedPart = 0.9f;
constexpr int kAttacksBeforeShout = 3, kIdleLoops = 4;
constexpr float kIdleOtherEnd = 0.9f, kSoundWindow = 0.1f, kBehaviourWindow = 0.1f;

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Points of the mesh all over the map, away from the player's start.
std::vector<Vec3> spawnPoints(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-56, 56);
    std::vector<Vec3> out;
    while (static_cast<int>(out.size()) < n) {
        Vec3 want{xz(rng), 0, xz(rng)};
        if (std::abs(want.x) < 12 && want.z < -30) continue;
        auto on = rs::navigation::nearestPoint(want, 0.5f);
        if (on && std::abs(on->x - want.x) < 0.1f && std::abs(on->z - want.z) < 0.1f)
            out.push_back(*on);
    }
    return out;
}

// Counts what the enemy's hand acts on: a player entering the hand's volume.
class StrikeSpy : public rs::Component {
public:
    long long* strikes = nullptr;
    void onTriggerEntered(rs::Collider& other) override {
        if (other.object().tag == rs::tags::Player) ++*strikes;
    }
};

struct EngineSide {
    std::unique_ptr<rs::engine::Engine> engine;
    // Weak references: an enemy the map kills and removes reads as empty, never dangles.
    std::vector<rs::Ref<rs::EnemyAI>> enemies;
    rs::Object* player = nullptr;
    long long strikes = 0;

    // The copies spawned, their start hooks still to run.
    explicit EngineSide(int n) {
        engine = gameEngine("enemy", "FreeRoam");
        engine->registry().add<StrikeSpy>("StrikeSpy");
        player = rs::findWithTag("Player");
        // A gun draws its bullets' spread from the game's generator every frame, in hand or
        // not: the player's guns are put away, so that the enemies' attack choices are the
        // generator's only draws and the floor can make the same ones.
        for (rs::GunControlSystem* g : rs::findComponents<rs::GunControlSystem>(true))
            g->setEnabled(false);
        // The standing player's hands swing the knife now and then, and a blade that meets an
        // enemy wounds it and makes it flinch: the knife is put away with the guns, so that
        // nothing strikes the enemies and the floor has no hits to copy.
        for (rs::KnockWithKnife* k : rs::findComponents<rs::KnockWithKnife>(true))
            k->setEnabled(false);
        std::vector<rs::Template> templates;
        for (const char* k : kKinds)
            templates.push_back(rs::loadTemplate(std::string("Enemies/") + k));
        std::vector<Vec3> at = spawnPoints(n);
        for (int i = 0; i < n; ++i) {
            rs::Object& e = rs::spawn(templates[i % 3], at[i], Quat{});
            auto* ai = e.component<rs::EnemyAI>();
            ai->positionPlayer = player;
            for (auto* a : e.componentsInChildren<rs::EnemyAttack>()) {
                a->Damage = 0;
                a->object().addComponent<StrikeSpy>().strikes = &strikes;
            }
            for (auto* f : e.componentsInChildren<rs::EnemyFireAttack>()) f->Damage = 0;
            enemies.push_back(ai);
        }
    }

    // The first frame runs the start hooks; then every copy sees the player.
    void start() {
        engine->step();
        auto* body = player->component<rs::CapsuleCollider>();
        for (const rs::Ref<rs::EnemyAI>& ai : enemies)
            if (ai) ai->onTriggerEntered(*body);
    }

    void run(int frames) { stepFrames(*engine, frames); }
    const dtNavMesh* mesh() const { return bakedNavMesh(*engine); }
};

// ---- The floor ----------------------------------------------------------------------------

// One kind's tables, read from the template and its controller into indices.
struct Kind {
    const rs::engine::AnimatorController* controller = nullptr;
    const rs::engine::AnimLayer* layer = nullptr;
    struct Row {
        int state;  // -1: no such state
        B behavior;
    };
    std::vector<Row> rows;
    std::array<int, kBehaviors> triggerOf{};  // the trigger's parameter bit, -1: none
    std::vector<int> blocking;
    std::vector<B> attacks;
    int idle = -1, idleOther = -1;
    float minDistance = 0, speedRun = 0, maxSpeed = 0;
    float speed = 0;  // the agent's at the start
    benchfloor::AgentRules rules;
    struct Effect {
        int state;
        float start, stop;
        int system;  // 0 blood, 1 mouth
    };
    std::vector<Effect> effects;
    struct Sound {
        int state;
        float start;
    };
    std::vector<Sound> sounds;
    // The shapes, in the order the template makes its objects: sight (on the root, with a
    // centre), the hands (on the arms, which the clips move), range, body, head.
    enum Role { kSight, kRange, kHand, kSolid };
    struct Link {
        int part;  // the controller part its clips move, -1: it keeps its rest pose
        rs::engine::PartPose rest;
    };
    struct Shape {
        bool capsule = false, trigger = false;
        float radius = 0, height = 0;
        Vec3 center;
        Role role = kSolid;
        std::vector<Link> chain;  // the objects from under the root down to the shape's own
    };
    std::vector<Shape> shapes;
    struct System {
        bool present = false;
        std::vector<Link> chain;  // the objects from under the root down to the emitter's
        float duration, rate, speed, lifetime, size, spread, gravity;
        bool looping, collides;
        int maxParticles, mask;
    };
    std::array<System, 2> systems;
    std::vector<rs::engine::PartPose> rest;  // per controller part
};

struct Particle {
    Vec3 position, velocity;
    float age, lifetime;
};

struct Emitter {
    bool emitting = false, freshCycle = false;
    float cycleTime = 0, debt = 0;
    std::vector<Particle> particles;
    bool stopped() const { return !emitting && particles.empty(); }
    // Playing while playing goes on with the running cycle.
    void play() {
        if (emitting) return;
        emitting = true;
        freshCycle = true;
        cycleTime = 0;
        debt = 0;
    }
};

// An enemy: its object and agent (walked as the engine walks them), and its components' state.
struct FloorEnemy : benchfloor::EngineAgent, benchfloor::FloorAnimator {
    const Kind* kind = nullptr;
    // Behaviour control, animation control and AI.
    B behavior = B::Idle, shown = B::None;
    bool visible = false, inRange = false;
    float maxSpeed = 0, curSpeed = 0;
    int attackCount = 0, cycle = 0;
    long long soundsPlayed = 0;
    std::array<Emitter, 2> emitters;
    // The shapes, in the kind's order (the first shapeCount of them).
    static constexpr std::size_t kMostShapes = 8;
    std::array<btCollisionObject, kMostShapes> shapes;
    std::array<std::unique_ptr<btCollisionShape>, kMostShapes> shapeData;
    std::size_t shapeCount = 0;
};

// Only solid objects stop a particle, as the engine's rays ignore trigger volumes.
struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
    }
};

std::unique_ptr<btCollisionShape> shapeOf(const rs::Collider& c, Vec3 s) {
    auto absMax = [](float a, float b) { return std::max(std::fabs(a), std::fabs(b)); };
    if (auto* b = dynamic_cast<const rs::BoxCollider*>(&c)) {
        btVector3 half(std::fabs(b->size.x * s.x), std::fabs(b->size.y * s.y),
                       std::fabs(b->size.z * s.z));
        half *= 0.5f;
        half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
        return std::make_unique<btBoxShape>(half);
    }
    if (auto* sp = dynamic_cast<const rs::SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(
            std::max(1e-4f, sp->radius * absMax(absMax(s.x, s.y), s.z)));
    if (auto* cap = dynamic_cast<const rs::CapsuleCollider*>(&c)) {
        float along = cap->axis == rs::Axis::X ? s.x : cap->axis == rs::Axis::Y ? s.y : s.z;
        float across = cap->axis == rs::Axis::X   ? absMax(s.y, s.z)
                       : cap->axis == rs::Axis::Y ? absMax(s.x, s.z)
                                                  : absMax(s.x, s.y);
        float r = std::max(1e-4f, cap->radius * across);
        float h = std::max(0.0f, cap->height * std::fabs(along) - 2 * r);
        if (cap->axis == rs::Axis::X) return std::make_unique<btCapsuleShapeX>(r, h);
        if (cap->axis == rs::Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    return nullptr;
}

struct FloorSide {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    benchfloor::EngineWalker walker{query, filter};
    std::vector<Kind> kinds;
    std::vector<std::unique_ptr<FloorEnemy>> enemies;
    Vec3 player;
    rs::engine::Random random;  // the game's generator, where the engine's stood at the spawn
    uint64_t particleRandom;    // the particle layer's own sequence, from the same seed

    benchfloor::FloorWorld bullet;
    btDiscreteDynamicsWorld& world = bullet.world;
    std::vector<std::unique_ptr<btCollisionShape>> mapShapes;
    std::vector<std::unique_ptr<btCollisionObject>> mapObjects;
    btCapsuleShape playerShape{0.4f, 1.2f};
    std::unique_ptr<btRigidBody> playerBody;
    std::vector<const btCollisionObject*> touching, touchingBefore;
    benchfloor::FixedTicks physicsTicks;
    // Every enemy's part transforms side by side, and the pose being made.
    std::vector<rs::engine::PartPose> poses;
    benchfloor::PoseScratch scratch;
    long long strikes = 0, rays = 0;

    explicit FloorSide(EngineSide& e)
        : random(e.engine->random()), particleRandom(e.engine->options().seed * 2654435761u + 1) {
        query->init(e.mesh(), 4096);
        // The agents keep out of the map's closed doors: the player, who opens them, stands.
        filter.setIncludeFlags(rs::engine::kWalkableFlag);
        filter.setExcludeFlags(rs::engine::kClosedFlag);
        player = e.player->position();
        copyMap(e);
        auto* anim = e.engine->module<rs::engine::AnimationModule>();
        for (int i = 0; i < 3; ++i) kinds.push_back(readKind(*e.enemies[i], *anim));
        for (std::size_t i = 0; i < e.enemies.size(); ++i) add(*e.enemies[i], kinds[i % 3]);
        // The engine builds the player's body after every collider's own object, so each pair
        // holds the enemy's shape first, as here.
        btVector3 inertia(0, 0, 0);
        playerShape.calculateLocalInertia(10, inertia);
        playerBody = std::make_unique<btRigidBody>(10, nullptr, &playerShape, inertia);
        playerBody->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(player)));
        world.addRigidBody(playerBody.get());
        // The player's controller puts its body to sleep at its first tick, standing still.
        playerBody->setActivationState(ISLAND_SLEEPING);
    }
    ~FloorSide() {
        for (auto& en : enemies)
            for (std::size_t i = 0; i < en->shapeCount; ++i)
                world.removeCollisionObject(&en->shapes[i]);
        for (auto& o : mapObjects) world.removeCollisionObject(o.get());
        world.removeRigidBody(playerBody.get());
        dtFreeNavMeshQuery(query);
    }

    // Every solid collider of the map where it stands (what a particle's ray may strike); the
    // player and the copies come apart.
    void copyMap(const EngineSide& e) {
        std::vector<const rs::Object*> apart{e.player};
        for (const rs::Ref<rs::EnemyAI>& ai : e.enemies) apart.push_back(&ai->object());
        std::sort(apart.begin(), apart.end());
        for (rs::Collider* c : rs::findComponents<rs::Collider>()) {
            rs::Object& o = c->object();
            if (c->trigger || !c->isActiveAndEnabled()) continue;
            if (std::binary_search(apart.begin(), apart.end(), &o.root())) continue;
            Vec3 s = o.worldScale();
            std::unique_ptr<btCollisionShape> shape = shapeOf(*c, s);
            if (!shape) continue;
            Quat r = o.rotation();
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            obj->setActivationState(ISLAND_SLEEPING);
            obj->setWorldTransform(btTransform(bt(r), bt(o.position() + r * scale(c->center, s))));
            world.addCollisionObject(obj.get(), 1, -1);
            mapShapes.push_back(std::move(shape));
            mapObjects.push_back(std::move(obj));
        }
    }

    static Kind readKind(rs::EnemyAI& ai, rs::engine::AnimationModule& anim) {
        Kind k;
        rs::Object& o = ai.object();
        std::string error;
        k.controller = anim.controller(o.component<rs::Animator>()->controller, error);
        if (!k.controller || k.controller->layers.size() != 1) {
            std::fprintf(stderr, "enemy: %s: the floor plays one layer: %s\n", o.name.c_str(),
                         error.c_str());
            std::exit(1);
        }
        k.layer = &k.controller->layers[0];
        const rs::engine::AnimLayer& layer = *k.layer;
        auto parameter = [&](const std::string& name) {
            for (std::size_t i = 0; i < k.controller->parameters.size(); ++i)
                if (k.controller->parameters[i].name == name && k.controller->parameters[i].trigger)
                    return static_cast<int>(i);
            return -1;
        };
        k.triggerOf.fill(-1);
        std::array<bool, kBehaviors> named{};
        for (const rs::Behaviors& row : ai.enemyBehContrl->behList) {
            k.rows.push_back({layer.findState(row.animationName), row.Behavior});
            auto b = static_cast<std::size_t>(row.Behavior);
            if (named[b]) continue;  // the first row of a behaviour names its trigger
            named[b] = true;
            if (!row.triggerName.empty()) k.triggerOf[b] = parameter(row.triggerName);
        }
        for (const std::string& s : ai.AnimationBlock) k.blocking.push_back(layer.findState(s));
        k.attacks = ai.attackList;
        k.idle = layer.findState(ai.AnimationIdle);
        k.idleOther = layer.findState(ai.AnimationIdleOther);
        k.minDistance = ai.minDistance;
        k.speedRun = ai.speedRun;
        k.maxSpeed = ai.maxSpeed;
        auto* agent = o.component<rs::NavAgent>();
        k.speed = agent->speed;
        k.rules = {agent->acceleration, agent->angularSpeed, agent->radius, agent->stoppingDistance,
                   agent->replanDistance};
        if (agent->avoidance || !ai.navMeshEnable) {
            std::fprintf(stderr, "enemy: %s: the floor walks plain agents that see\n",
                         o.name.c_str());
            std::exit(1);
        }
        const char* systemNames[] = {"Blood", "Mouth"};
        for (int i = 0; i < 2; ++i) {
            const rs::Object* child = firstNamed(o, systemNames[i]);
            auto* p = child ? child->component<rs::ParticleSystem>() : nullptr;
            if (!p) continue;
            k.systems[i] = {true,
                            chainTo(k, o, *child),
                            p->duration,
                            p->emissionRate,
                            p->startSpeed * p->startSpeedMultiplier,
                            p->startLifetime * p->startLifetimeMultiplier,
                            p->startSize * p->startSizeMultiplier,
                            p->spreadAngle,
                            p->gravityModifier,
                            p->looping,
                            p->collides,
                            p->maxParticles,
                            p->collisionMask};
            if (!p->bursts.empty()) {
                std::fprintf(stderr, "enemy: %s: the floor emits no bursts\n", o.name.c_str());
                std::exit(1);
            }
        }
        for (const auto& e : o.component<rs::EnemyPlayPartEffect>()->animList)
            k.effects.push_back({layer.findState(e.animationName), e.percentStart, e.percentStop,
                                 e.partSys->object().name == "Mouth" ? 1 : 0});
        for (const auto& s : o.component<rs::EnemyPlaySound>()->animList)
            if (s.audioForAnimation)
                k.sounds.push_back({layer.findState(s.animationName), s.percentStart});
        gatherShapes(k, o, o);
        if (k.shapes.size() > FloorEnemy::kMostShapes) {
            std::fprintf(stderr, "enemy: %s: more shapes than the floor holds\n", o.name.c_str());
            std::exit(1);
        }
        for (const std::string& path : k.controller->parts) {
            rs::Object* part = o.find(path);
            k.rest.push_back(part ? rs::engine::PartPose{part->localPosition(),
                                                         part->localRotation(), part->localScale()}
                                  : rs::engine::PartPose{});
        }
        return k;
    }

    // The first object of that name, depth first from `on`.
    static const rs::Object* firstNamed(const rs::Object& on, const std::string& name) {
        if (on.name == name) return &on;
        for (const rs::Object* child : on.children())
            if (const rs::Object* found = firstNamed(*child, name)) return found;
        return nullptr;
    }

    // The objects from under the root down to `target`, each with the part its clips move.
    static std::vector<Kind::Link> chainTo(const Kind& k, const rs::Object& root,
                                           const rs::Object& target) {
        std::vector<Kind::Link> chain;
        for (const rs::Object* up = &target; up != &root; up = up->parent()) {
            std::string path;
            for (const rs::Object* p = up; p != &root; p = p->parent())
                path = p->name + (path.empty() ? "" : "/") + path;
            const auto& parts = k.controller->parts;
            int part = -1;
            for (std::size_t p = 0; p < parts.size(); ++p)
                if (parts[p] == path) part = static_cast<int>(p);
            bool moved = part >= 0 && std::find(k.layer->parts.begin(), k.layer->parts.end(),
                                                part) != k.layer->parts.end();
            chain.insert(
                chain.begin(),
                {moved ? part : -1, {up->localPosition(), up->localRotation(), up->localScale()}});
        }
        return chain;
    }

    // Every sphere and capsule of the template, depth first from the root, with the chain of
    // objects that places it.
    static void gatherShapes(Kind& k, const rs::Object& root, const rs::Object& on) {
        Kind::Shape shape;
        if (auto* cap = on.component<rs::CapsuleCollider>()) {
            shape = {true, cap->trigger, cap->radius, cap->height, cap->center, Kind::kSolid, {}};
        } else if (auto* sp = on.component<rs::SphereCollider>()) {
            shape = {false, sp->trigger, sp->radius, 0, sp->center, Kind::kSolid, {}};
        }
        if (on.component<rs::CapsuleCollider>() || on.component<rs::SphereCollider>()) {
            shape.role = &on == &root                      ? Kind::kSight
                         : on.name == "Range"              ? Kind::kRange
                         : on.component<rs::EnemyAttack>() ? Kind::kHand
                                                           : Kind::kSolid;
            shape.chain = chainTo(k, root, on);
            k.shapes.push_back(shape);
        }
        for (const rs::Object* child : on.children()) gatherShapes(k, root, *child);
    }

    void add(rs::EnemyAI& ai, const Kind& k) {
        auto en = std::make_unique<FloorEnemy>();
        en->kind = &k;
        en->position = ai.object().position();  // placed on the mesh when the agent joined
        en->speed = k.speed;
        en->maxSpeed = k.maxSpeed;
        en->stopped = true;  // the AI's start hook
        en->run.current = k.layer->entry;
        en->poseAt = poses.size();
        poses.resize(poses.size() + k.controller->parts.size());
        en->shapeCount = k.shapes.size();
        for (std::size_t i = 0; i < en->shapeCount; ++i) {
            const Kind::Shape& s = k.shapes[i];
            if (s.capsule)
                en->shapeData[i] = std::make_unique<btCapsuleShape>(
                    std::max(1e-4f, s.radius), std::max(0.0f, s.height - 2 * s.radius));
            else
                en->shapeData[i] = std::make_unique<btSphereShape>(std::max(1e-4f, s.radius));
            btCollisionObject& o = en->shapes[i];
            o.setCollisionShape(en->shapeData[i].get());
            // Static, so that the pair filter keeps them from one another, as the engine's
            // groups do; the volumes never sleep, so they meet the resting player, the solid shapes
            // sleep as the engine's do.
            if (s.trigger) {
                o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
                o.setActivationState(DISABLE_DEACTIVATION);
            } else {
                o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                o.setActivationState(ISLAND_SLEEPING);
            }
            o.setUserIndex(s.role);
            o.setUserPointer(en.get());
            o.setWorldTransform(shapePose(*en, i));
            world.addCollisionObject(&o, 1, -1);
        }
        enemies.push_back(std::move(en));
    }

    // An object's world pose, each object of its chain placed by its parent's as the transform
    // store does (a moved part with the pose its animator gave it).
    rs::engine::PartPose worldOf(const FloorEnemy& en, const std::vector<Kind::Link>& chain) const {
        auto local = [&](const Kind::Link& link) -> const rs::engine::PartPose& {
            return link.part >= 0 && en.posed
                       ? poses[en.poseAt + static_cast<std::size_t>(link.part)]
                       : link.rest;
        };
        rs::engine::PartPose w{en.position, en.rotation, Vec3::one()};
        for (std::size_t j = 0; j < chain.size(); ++j) {
            const rs::engine::PartPose& l = local(chain[j]);
            w.position = w.position + w.rotation * rs::scale(w.scale, l.position);
            w.rotation = (w.rotation * l.rotation).normalized();
            // Multiplied from the object upwards, as the store does.
            w.scale = l.scale;
            for (std::size_t a = j; a-- > 0;) w.scale = rs::scale(w.scale, local(chain[a]).scale);
        }
        return w;
    }

    // Where the engine puts a shape: its object's world pose, then the collider's centre.
    btTransform shapePose(const FloorEnemy& en, std::size_t i) const {
        const Kind::Shape& s = en.kind->shapes[i];
        rs::engine::PartPose w = worldOf(en, s.chain);
        return btTransform(bt(w.rotation),
                           bt(w.position + w.rotation * rs::scale(s.center, w.scale)));
    }

    // ---- The enemy's components, in tick order --------------------------------------------

    // A reading of the current or the next state, as the animator gives it.
    struct Reading {
        int state = -1;
        float time = 0;
        bool loop = false;
        bool is(int s) const { return state >= 0 && s == state; }
    };
    static Reading current(const FloorEnemy& en) {
        const rs::AnimatorLayerRun& r = en.run;
        return {r.current, r.time, en.kind->layer->states[r.current].loop};
    }
    static Reading next(const FloorEnemy& en) {
        const rs::AnimatorLayerRun& r = en.run;
        if (r.next < 0) return {};
        return {r.next, r.nextTime, en.kind->layer->states[r.next].loop};
    }

    void setTrigger(FloorEnemy& en, B b, bool on) {
        int bit = en.kind->triggerOf[static_cast<std::size_t>(b)];
        if (bit < 0) return;
        uint64_t mask = uint64_t{1} << bit;
        en.parameters = on ? en.parameters | mask : en.parameters & ~mask;
    }

    void tick(FloorEnemy& en) {
        const Kind& k = *en.kind;
        Reading now = current(en), coming = next(en);
        float t = now.time, c = static_cast<float>(rs::cycleIndex(t));
        // The behaviour control follows the animation back.
        for (const Kind::Row& row : k.rows) {
            if (!now.is(row.state)) continue;
            if (row.behavior != en.behavior && c <= t && t <= c + kBehaviourWindow) {
                en.behavior = row.behavior;
                break;
            }
            if (row.behavior == en.behavior) break;
        }
        // The animation control asks for the behaviour's trigger.
        if (en.shown != en.behavior) {
            setTrigger(en, en.shown, false);
            en.shown = en.behavior;
            setTrigger(en, en.shown, true);
        }
        // The AI: blocking animations, the agent's speed, the decision, the idles.
        if (!k.blocking.empty()) {
            if (en.visible) {
                bool blocking = false;
                for (int b : k.blocking) {
                    if (now.is(b)) {
                        en.stopped = t <= static_cast<float>(rs::cycleIndex(t)) + kBlockedPart;
                        blocking = true;
                    }
                    if (coming.is(b) && coming.time > 0) en.stopped = true;
                }
                if (!blocking) en.stopped = false;
            }
        } else if (en.visible) {
            en.stopped = false;
        }
        if (en.visible && en.speed != en.maxSpeed) en.speed = en.maxSpeed;
        if (!en.visible || en.stopped)
            en.behavior = B::Idle;
        else
            chase(en);
        chooseAttack(en);
        if (now.is(k.idle) && rs::cycleIndex(t) >= kIdleLoops) en.behavior = B::IdleOther;
        if (now.is(k.idleOther) && t > kIdleOtherEnd) en.behavior = B::Idle;
        effects(en, now);
        sounds(en, now, coming);
    }

    void chase(FloorEnemy& en) {
        const Kind& k = *en.kind;
        walker.setDestination(en, k.rules, player);
        if (en.remaining <= k.minDistance) en.maxSpeed = kSlowSpeed;
        if (en.remaining > k.minDistance + kSpeedBand) en.maxSpeed = kFastSpeed;
        if (en.curSpeed > 0 && en.curSpeed <= k.speedRun)
            en.behavior = B::Walk;
        else if (en.curSpeed > k.speedRun)
            en.behavior = B::Run;
        else if (en.curSpeed == 0)
            en.behavior = B::Idle;
        en.curSpeed = en.velocity.length();
    }

    void chooseAttack(FloorEnemy& en) {
        const Kind& k = *en.kind;
        if (en.attackCount > kAttacksBeforeShout) {
            en.attackCount = 0;
            en.behavior = B::Shout;
            return;
        }
        if (!en.inRange || k.attacks.empty()) return;
        ++en.attackCount;
        en.behavior = k.attacks[static_cast<std::size_t>(
            random.range(0, static_cast<int>(k.attacks.size())))];
    }

    static void effects(FloorEnemy& en, const Reading& now) {
        float t = now.time;
        int ci = rs::cycleIndex(t);
        float c = static_cast<float>(ci);
        for (const Kind::Effect& e : en.kind->effects) {
            if (!now.is(e.state) || ci < 0 || t < e.start + c) continue;
            if (!en.kind->systems[e.system].present) continue;
            Emitter& p = en.emitters[e.system];
            if (now.loop) {
                if (en.cycle != ci) {
                    en.cycle = ci;
                    p.play();
                } else if (ci == 0 && p.stopped()) {
                    p.play();
                }
                if (t >= e.stop + c) p.emitting = false;
            }
            if (ci == 0 && !now.loop) {
                if (t < e.stop)
                    p.play();
                else
                    p.emitting = false;
            }
        }
    }

    static void sounds(FloorEnemy& en, const Reading& now, const Reading& coming) {
        auto inWindow = [](const Reading& r, float start) {
            float c = static_cast<float>(rs::cycleIndex(r.time));
            return start + c <= r.time && r.time <= start + c + kSoundWindow;
        };
        for (const Kind::Sound& s : en.kind->sounds) {
            int c = rs::cycleIndex(now.time);
            if (now.is(s.state) && c >= 0 && inWindow(now, s.start) && (now.loop || c == 0))
                ++en.soundsPlayed;
            if (coming.is(s.state) && inWindow(coming, s.start)) ++en.soundsPlayed;
        }
    }

    // ---- The physics step -----------------------------------------------------------------

    void place(FloorEnemy& en) {
        for (std::size_t i = 0; i < en.shapeCount; ++i) {
            btTransform pose = shapePose(en, i);
            if (pose == en.shapes[i].getWorldTransform()) continue;
            en.shapes[i].setWorldTransform(pose);
            world.updateSingleAabb(&en.shapes[i]);
        }
    }

    // The pairs touching the player this step, against the last step's: a pair enters when a
    // point reaches the surface and stays while Bullet keeps any point for it.
    void contacts() {
        touchingBefore.swap(touching);
        touching.clear();
        for (int i = 0; i < bullet.dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = bullet.dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == playerBody.get()   ? m->getBody1()
                                             : m->getBody1() == playerBody.get() ? m->getBody0()
                                                                                 : nullptr;
            if (!other || !other->getUserPointer() || m->getNumContacts() == 0) continue;
            bool was = std::binary_search(touchingBefore.begin(), touchingBefore.end(), other);
            float nearest = m->getContactPoint(0).getDistance();
            for (int j = 1; j < m->getNumContacts(); ++j)
                nearest = std::min(nearest, m->getContactPoint(j).getDistance());
            if (was || nearest <= 0) touching.push_back(other);
        }
        std::sort(touching.begin(), touching.end());
        std::vector<const btCollisionObject*> changed;
        std::set_symmetric_difference(touching.begin(), touching.end(), touchingBefore.begin(),
                                      touchingBefore.end(), std::back_inserter(changed));
        for (const btCollisionObject* o : changed) {
            bool entered = std::binary_search(touching.begin(), touching.end(), o);
            auto* en = static_cast<FloorEnemy*>(o->getUserPointer());
            switch (o->getUserIndex()) {
                case Kind::kSight:  // the AI sees the player and goes
                    if (entered) en->stopped = false, en->visible = true;
                    break;
                case Kind::kRange:
                    en->inRange = entered;
                    break;
                case Kind::kHand:
                    strikes += entered;
                    break;
                default:
                    break;
            }
        }
    }

    float nextRandom(float min, float max) {
        particleRandom ^= particleRandom >> 12;
        particleRandom ^= particleRandom << 25;
        particleRandom ^= particleRandom >> 27;
        uint64_t bits = (particleRandom * 2685821657736338717ull) >> 40;
        return min + (max - min) * static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    }

    void simulate(FloorEnemy& en, int which, float dt) {
        const Kind::System& s = en.kind->systems[which];
        if (!s.present) return;
        Emitter& p = en.emitters[which];
        Vec3 pull = Vec3{0, -9.81f, 0} * (s.gravity * dt);
        for (Particle& q : p.particles) {
            q.velocity += pull;
            q.age += dt;
            Vec3 step = q.velocity * dt;
            float length = step.length();
            if (s.collides && length > 0 && q.age < q.lifetime) {
                Vec3 dir = (step / length).normalized();
                btVector3 from = bt(q.position), to = bt(q.position + dir * length);
                SolidRay hit(from, to);
                world.rayTest(from, to, hit);
                ++rays;
                if (hit.hasHit()) {
                    q.position = q.position + dir * (hit.m_closestHitFraction * length);
                    q.age = q.lifetime;
                    continue;
                }
            }
            q.position += step;
        }
        std::erase_if(p.particles, [](const Particle& q) { return q.age >= q.lifetime; });
        if (!p.emitting) return;
        p.cycleTime += dt;
        p.debt += s.rate * dt;
        int owed = static_cast<int>(std::floor(p.debt));
        p.debt -= static_cast<float>(owed);
        if (p.cycleTime >= s.duration && s.duration > 0) {
            if (s.looping)
                p.cycleTime = std::fmod(p.cycleTime - s.duration, std::max(s.duration, 1e-3f));
            else
                p.emitting = false;
        }
        p.freshCycle = false;
        rs::engine::PartPose at = worldOf(en, s.chain);
        Vec3 origin = at.position;
        Quat r = at.rotation;
        for (int i = 0; i < owed && static_cast<int>(p.particles.size()) < s.maxParticles; ++i) {
            // Written as the engine writes it: the compiler picks the order of the two draws.
            Quat tilt = Quat::axisAngle(Vec3::forward(), nextRandom(0, 360)) *
                        Quat::axisAngle(Vec3::right(), nextRandom(0, s.spread));
            Vec3 dir = r * (tilt * Vec3::forward());
            p.particles.push_back({origin, dir * s.speed, 0, s.lifetime});
        }
    }

    void physicsStep() {
        for (auto& en : enemies) tick(*en);
        for (auto& en : enemies) place(*en);
        world.stepSimulation(kPhysicsStep, 0, kPhysicsStep);
        contacts();
        for (auto& en : enemies) {
            simulate(*en, 0, kPhysicsStep);
            simulate(*en, 1, kPhysicsStep);
        }
    }

    // ---- The frame ------------------------------------------------------------------------

    void animate(FloorEnemy& en, float dt) {
        const Kind& k = *en.kind;
        benchfloor::animate(en, *k.controller, *k.layer, k.rest, dt, poses, scratch);
    }

    void frame() {
        for (int n = physicsTicks.due(kDt, kPhysicsStep); n > 0; --n) physicsStep();
        for (auto& en : enemies) {
            benchfloor::EngineWalker::follow(*en, en->kind->rules, kDt);
            benchfloor::EngineWalker::turn(*en, en->kind->rules, kDt);
        }
        for (auto& en : enemies) animate(*en, kDt);
    }

    // The first frame, then every enemy sees the player.
    void start() {
        frame();
        for (auto& en : enemies) en->stopped = false, en->visible = true;
    }

    void run(int frames) {
        for (int f = 0; f < frames; ++f) frame();
    }
};

// ---- The comparison -----------------------------------------------------------------------

// Whether both sides end in the same state; each difference is a line.
bool sameEnd(const EngineSide& e, const FloorSide& f, int n, bench::WorkCheck& check) {
    std::string at = "n=" + std::to_string(n) + ": ";
    int inRange = 0, floorInRange = 0, rangeApart = 0, animApart = 0, placeApart = 0;
    long long particles = 0, floorParticles = 0;
    float farthest = 0;
    for (std::size_t i = 0; i < f.enemies.size(); ++i) {
        const FloorEnemy& fe = *f.enemies[i];
        const rs::EnemyAI* ai = e.enemies[i].get();
        if (!ai) {
            check.differs(at + "an engine enemy is gone");
            return false;
        }
        bool in = ai->attackDetection && ai->attackDetection->attack;
        inRange += in;
        floorInRange += fe.inRange;
        rangeApart += in != fe.inRange;
        rs::StateReading s = ai->enemyBehContrl->animator->currentState();
        const rs::engine::AnimState& fs = fe.kind->layer->states[fe.run.current];
        animApart += s.name != fs.name || s.normalizedTime != fe.run.time;
        float d = rs::distance(ai->object().position(), fe.position);
        farthest = std::max(farthest, d);
        placeApart += d > kPlaceTolerance;
        for (auto* p : ai->object().componentsInChildren<rs::ParticleSystem>())
            particles += p->particleCount();
        for (const Emitter& em : fe.emitters)
            floorParticles += static_cast<long long>(em.particles.size());
    }
    bool same = check.same(at + "enemies in attack range", inRange, floorInRange);
    if (rangeApart > 0)
        check.differs(at + std::to_string(rangeApart) + " enemies in range on one side only");
    same = same && rangeApart == 0;
    same = check.same(at + "strikes on the player", e.strikes, f.strikes) && same;
    rs::engine::Random engineDraws = const_cast<EngineSide&>(e).engine->random(),
                       floorDraws = f.random;
    if (engineDraws.next() != floorDraws.next()) {
        check.differs(at + "the attack choices drew differently from the game's generator");
        same = false;
    }
    if (animApart > 0) {
        check.differs(at + std::to_string(animApart) +
                      " enemies in another animation state or time");
        same = false;
    }
    if (placeApart > 0) {
        check.differs(at + std::to_string(placeApart) + " enemies stand apart, the farthest " +
                      std::to_string(farthest) + " m");
        same = false;
    }
    same = check.same(at + "particles in flight", particles, floorParticles) && same;
    if (rs::Vec3 p = e.player->position(); !(p == f.player)) {
        check.differs(at + "the engine's player moved");
        same = false;
    }
    return same;
}

struct Figures {
    bench::Rounds rounds;
    int inRange = 0;
    long long strikes = 0, rays = 0, sounds = 0;
    bool same = true;
};

// At 2,000 the pair search of the volumes makes a simulated second cost seconds of wall time; one
// shorter run keeps the whole benchmark within minutes.
int runsFor(int n) {
    return n >= 2000 ? 1 : kRounds;
}
int slicesFor(int n) {
    return n >= 2000 ? 3 : kSlices;
}

Figures measure(int n, bench::WorkCheck& check) {
    Figures out;
    for (int run = 0; run < runsFor(n); ++run) {
        EngineSide engine(n);
        FloorSide floor(engine);
        engine.start();
        floor.start();
        for (int f = 1; f < kWarmFrames; ++f) {
            engine.run(1);
            floor.run(1);
        }
        out.rounds.add(bench::inTurn(
            slicesFor(n), [&] { engine.run(kSliceFrames); }, [&] { floor.run(kSliceFrames); }));
        out.same = sameEnd(engine, floor, n, check) && out.same;
        out.inRange = 0;
        for (auto& en : floor.enemies) out.inRange += en->inRange;
        out.strikes = floor.strikes;
        out.rays = floor.rays;
        out.sounds = 0;
        for (auto& en : floor.enemies) out.sounds += en->soundsPlayed;
    }
    return out;
}

}  // namespace

int main() {
    bench::WorkCheck check("enemy");
    const int counts[] = {100, 500, 2000};
    for (int n : counts) {
        Figures f = measure(n, check);
        double second = kSliceFrames * kDt;
        std::printf(
            "# n=%d: per timed second (median of %zu) engine %.3f s, floor %.3f s; at the end "
            "in attack range %d; strikes %lld, particle rays %lld, sounds %lld\n",
            n, f.rounds.engine.size(), f.rounds.engineMedian(), f.rounds.floorMedian(), f.inRange,
            f.strikes, f.rays, f.sounds);
        std::printf("enemy.realtime_factor_n%d = %.2f x\n", n, second / f.rounds.engineMedian());
        std::printf("enemy.floor_realtime_factor_n%d = %.2f x\n", n,
                    second / f.rounds.floorMedian());
        if (f.same) std::printf("enemy.ratio_vs_floor_n%d = %.3f x\n", n, f.rounds.ratio());
        std::fflush(stdout);
    }
    return check.exitCode();
}
