// A free-roam enemy on the game's own map, played through an input script: the player walks
// into the sight of the ghoul waiting behind the south-west block, which chases round the
// block along the navigation mesh, strikes once per entry of a claw, takes every hit of the
// pistol the player turns round and fires, flinching at those that come neither mid-swing nor
// within its hit cooldown, and dies with its agent and colliders off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "character/Health.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyAttack.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyDamage.h"
#include "enemy/EnemyHealth.h"
#include "engine/input/InputScript.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"
#include "weapons/GunControlSystem.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

// Strafe west along the south side of the block and walk north beside its east face; once
// struck, turn round ("Mouse X" at 0.5 turns a degree a frame) and fire the pistol once a
// second; later back out of the dead ghoul's claw and walk in again.
constexpr const char* kScript = R"({"events": [
  {"at": 0.5, "axis": "Horizontal", "value": -1}, {"at": 9.3, "axis": "Horizontal", "value": 0},
  {"at": 9.5, "axis": "Vertical", "value": 1}, {"at": 10.2, "axis": "Vertical", "value": 0},
  {"at": 22.0, "axis": "Mouse X", "value": 0.5}, {"at": 25.0, "axis": "Mouse X", "value": 0},
  {"at": 25.5, "tap": "Fire1"}, {"at": 26.5, "tap": "Fire1"}, {"at": 27.5, "tap": "Fire1"},
  {"at": 28.5, "tap": "Fire1"}, {"at": 29.5, "tap": "Fire1"}, {"at": 30.5, "tap": "Fire1"},
  {"at": 32.0, "axis": "Vertical", "value": -1}, {"at": 33.3, "axis": "Vertical", "value": 1},
  {"at": 34.0, "axis": "Vertical", "value": 0}
]})";

// Counts the player's entries into the volume it sits on.
class EntrySpy : public Component {
public:
    int entries = 0;
    void onTriggerEntered(Collider& other) override {
        if (other.object().tag == tags::Player) ++entries;
    }
};

struct FreeRoamEnemyScenario : ::testing::Test {
    std::unique_ptr<test::TestEngine> t;
    void SetUp() override {
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, {}, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        ASSERT_TRUE(t->playScript(kScript, "enemy.json", error)) << error;
    }
};

// A ground footprint, from an object's box collider.
struct Footprint {
    float minX, maxX, minZ, maxZ;
    bool contains(Vec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

Footprint footprintOf(const Object& o) {
    const auto* box = o.component<BoxCollider>();
    Vec3 c = o.position();
    return {c.x - box->size.x / 2, c.x + box->size.x / 2, c.z - box->size.z / 2,
            c.z + box->size.z / 2};
}

float offLine(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 d{b.x - a.x, 0, b.z - a.z};
    float len = std::sqrt(d.x * d.x + d.z * d.z);
    return std::abs((p.x - a.x) * d.z - (p.z - a.z) * d.x) / len;
}

TEST_F(FreeRoamEnemyScenario, AGhoulSeesThePlayerChasesRoundTheBlockStrikesReactsToHitsAndDies) {
    Object* player = findWithTag("Player");
    Object* ghoul = findObject("Ghoul Lurker");
    Object* block = findObject("Building0");
    ASSERT_TRUE(player && ghoul && block);
    auto* ai = ghoul->component<EnemyAI>();
    auto* health = player->component<Health>();
    auto* life = ghoul->component<EnemyHealth>();
    auto claws = ghoul->componentsInChildren<EnemyAttack>();
    ASSERT_TRUE(ai && health && life);
    ASSERT_EQ(claws.size(), 2u);
    std::vector<EntrySpy*> spies;
    for (EnemyAttack* claw : claws) spies.push_back(&claw->object().addComponent<EntrySpy>());
    auto entered = [&] {  // the player's entries into either claw
        int n = 0;
        for (EntrySpy* spy : spies) n += spy->entries;
        return n;
    };
    const int strike = claws[0]->Damage;
    ASSERT_EQ(claws[1]->Damage, strike);
    // The ghoul strikes again and again while it stands beside the player: enough health to
    // live through it until the pistol has done its work.
    const int start = health->health = 1000;
    // The kind's health is balance data (README, Balance); the script's six shots fell 105.
    life->health = std::min(life->health, 105);
    const Footprint footprint = footprintOf(*block);
    const Vec3 lair = ghoul->position();
    B& behaviour = ai->enemyBehContrl->CurrentBehavior;

    // Waiting: the block stands between the ghoul and the player's start.
    while (!ai->playerVisible() && gameTime() < 12) {
        t->frames(1);
        EXPECT_EQ(ghoul->position(), lair) << "at " << gameTime();
    }
    ASSERT_TRUE(ai->playerVisible()) << "the walk never came within its sight";
    EXPECT_GT(gameTime(), 8.0) << "seen only at the block's east corner";

    // The chase: round the block on the mesh, never through it.
    float farthestOffLine = 0;
    int inside = 0;
    const Vec3 target = player->position();
    while (!ai->attackDetection->attack && gameTime() < 30) {
        t->frames(1);
        inside += footprint.contains(ghoul->position());
        farthestOffLine = std::max(farthestOffLine, offLine(ghoul->position(), lair, target));
    }
    ASSERT_TRUE(ai->attackDetection->attack) << "the ghoul never reached the player";
    EXPECT_EQ(inside, 0) << "frames the ghoul stood inside the block";
    EXPECT_GT(farthestOffLine, 5.0f) << "the straight line crosses the block; the path does not";

    // Strikes: a claw takes its damage once per entry of the player, not per tick.
    while (entered() == 0 && gameTime() < 35) t->frames(1);
    t->seconds(2);
    ASSERT_GT(entered(), 0) << "no claw ever reached the player";
    EXPECT_EQ(health->health, start - strike * entered());
    EXPECT_GT(health->health, 0);

    // Pistol hits: each costs the gun's damage plus the part's own and is taken on the next
    // tick; it is answered with the hit reaction unless an attack is under way or the last
    // reaction was less than the cooldown before.
    ASSERT_LT(gameTime(), 21.5) << "the turn starts at 22 s";
    const int gun = player->find("Main Camera/HandsGun")->component<GunControlSystem>()->gunDamage;
    const int body = gun + ghoul->find("Body")->component<EnemyDamage>()->damage;
    const int head = gun + ghoul->find("Head")->component<EnemyDamage>()->damage;
    int hits = 0, before = life->health, reactions = 0;
    double lastReaction = -1e9;
    while (life->health > 0 && gameTime() < 31.5) {
        t->frames(1);
        if (life->health == before) continue;
        ++hits;
        int cost = before - life->health;
        before = life->health;
        EXPECT_TRUE(cost == body || cost == head) << "a hit cost " << cost;
        if (life->health <= 0) break;
        for (int f = 0; f < 10 && ai->Hited; ++f) t->frames(1);
        EXPECT_FALSE(ai->Hited);
        if (behaviour != B::GetHit) continue;
        ++reactions;
        EXPECT_GE(gameTime() - lastReaction, ai->hitCooldown) << "hit " << hits;
        lastReaction = gameTime();
    }
    EXPECT_GE(reactions, 1);
    ASSERT_LE(life->health, 0) << "the pistol landed " << hits << " hits";
    EXPECT_GE(hits, 2);

    // Death: on the next tick and every tick after, with agent and colliders off and the
    // claws harmless, also when the player walks out of one and back in.
    int afterDeath = health->health;
    int entriesAtDeath = entered();
    EXPECT_EQ(afterDeath, start - strike * entriesAtDeath) << "one strike per entry, to the end";
    Vec3 corpse = ghoul->position();
    ASSERT_LT(gameTime(), 31.5) << "the script's walk through the corpse starts at 32 s";
    bool laid = false;
    while (gameTime() < 35) {
        t->frames(1);
        // The corpse lies with its claws out of the player's way: once it lies still, one is
        // laid where the player stands, so that the walk out and back in passes through it.
        if (!laid && gameTime() > 31.8) claws[0]->object().setPosition(player->position());
        laid = laid || gameTime() > 31.8;
        ASSERT_EQ(behaviour, B::Dead) << "at " << gameTime();
        ASSERT_FALSE(ai->navAgent->enabled());
        for (Ref<Collider>& c : life->colliderList) ASSERT_FALSE(c->enabled());
        ASSERT_EQ(ghoul->position(), corpse);
    }
    EXPECT_GT(entered(), entriesAtDeath) << "the player walked out of a claw and back";
    EXPECT_EQ(health->health, afterDeath) << "a dead ghoul strikes nothing";
}

}  // namespace
}  // namespace rs
