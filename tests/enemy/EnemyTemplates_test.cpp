// The game's three free-roam enemy kinds, loaded from their own template and animator files
// on a small map: each waits, chases the player it sees, strikes or burns the player's
// health, reacts to hits, and dies to enough of them with its agent and colliders off; its
// minimap icon is shown while it lives and leaves with its death or its object. Beside a
// player each keeps striking, one blow per swing that reaches and none for one that misses,
// and one that walks up stops at striking distance, outside the player's body. Steady fire
// makes it flinch now and then but never stops its blows, and a dead player is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "character/Health.h"
#include "core/animator.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/resources.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyDamage.h"
#include "enemy/EnemyHealth.h"
#include "minimap/MiniMapComponent.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

// Copies one of the game's own files out of the source tree as text. A file that cannot be opened
// gives an empty string and no failure here, so a wrong path shows up only where the caller uses
// the text.
std::string gameAsset(const std::string& relative) {
    // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
    // ends.
    std::ifstream in(std::string(RS_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The player's eye is where FreeRoam's camera is, 0.6 above the body's centre.
constexpr const char* kMap = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [60, 1, 60], "navArea": "Walkable"}]},
  {"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 25], "components": [
    {"type": "RigidBody", "kinematic": true, "useGravity": false},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}, {"type": "Health"}],
   "children": [{"name": "Eye", "position": [0, 0.6, 0]}]}],
  "navigation": {}})";

// Tells a swing by the name of its animator state. "DistanceAttack" does not begin with "Attack",
// so it needs its own comparison.
bool attackState(std::string_view name) {
    return name.starts_with("Attack") || name == "DistanceAttack";
}

// One life from start to end, for each kind in an engine of its own. The stages build on each
// other: the enemy must have seen and struck the player before the hit reaction is tried, and its
// death comes last because nothing can be asked of it afterwards.
TEST(EnemyTemplates, EveryKindChasesStrikesReactsAndDies) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        std::string k = kind;
        t.writeAsset("animators/Enemies/" + k + ".json",
                     gameAsset("animators/Enemies/" + k + ".json"));
        t.writeAsset("resources/Enemies/" + k + ".json",
                     gameAsset("resources/Enemies/" + k + ".json"));
        ASSERT_TRUE(t.loadSceneText("Map", kMap));
        // A template that failed to load is caught here, before spawn() would have to work with
        // it.
        Template tpl = loadTemplate("Enemies/" + k);
        ASSERT_TRUE(tpl);
        Object& enemy = spawn(tpl, Vec3{0, 0, 0}, Quat{});
        auto* ai = enemy.component<EnemyAI>();
        ASSERT_TRUE(ai);
        Object* player = findObject("Player");
        // The player belongs to the map and not to the template, so the reference is set by hand
        // before the first frame runs.
        ai->positionPlayer = player;
        auto* health = player->component<Health>();
        health->health = 10000;  // alive through all the blows this takes
        t.seconds(1);
        EXPECT_FALSE(ai->playerVisible()) << "the player is out of its sight";
        EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::Idle);

        // From 25 units away the player comes to 6, within sight of all three kinds.
        player->setPosition({0, 1, 6});
        t.seconds(0.2);
        EXPECT_TRUE(ai->playerVisible());
        t.seconds(6);
        EXPECT_LT(health->health, 10000) << "its strikes or its fire reached the player";
        // The player's centre is 1 unit above the enemy's origin, so the chase began at a distance
        // of about 6.08 (6 along z, 1 in height). The bound of 7 therefore says that the enemy has
        // not moved away.
        EXPECT_LT(distance(enemy.position(), player->position()), 7.0f);

        // The count is asserted because both parts are used by index below: the first takes the
        // single hit, the second the deadly ones.
        auto parts = enemy.componentsInChildren<EnemyDamage>();
        ASSERT_EQ(parts.size(), 2u);
        // A hit lets an attack under way play out: this one comes once the player has stepped
        // back out of reach and the enemy follows.
        player->setPosition(player->position() + Vec3{0, 0, 6});
        Animator* animator = enemy.component<Animator>();
        // An attack counts as under way from the moment the animator starts to blend towards it,
        // so the state being entered is checked as well as the current one. The next state's name
        // is read only while there is a valid one.
        auto betweenAttacks = [&] {
            return !attackState(animator->currentState().name) &&
                   !(animator->nextState().valid && attackState(animator->nextState().name));
        };
        // Waits for a gap between attacks, but for at most 5 seconds of game time. The loop ends
        // either way, and the assertion after it tells which it was.
        for (double until = gameTime() + 5; !betweenAttacks() && gameTime() < until;) t.frames(1);
        ASSERT_TRUE(betweenAttacks());
        parts[0]->SetDamage(1);
        // In attack range the next choice follows at once, so the reaction may be one tick.
        bool reacted = false;
        // Looks after every one of the ten frames, since a look at the end alone could miss a
        // short reaction. Either sign is enough, the chosen behaviour or the animator's state, and
        // once seen it stays noted.
        for (int f = 0; f < 10; ++f) {
            t.frames(1);
            reacted = reacted || ai->enemyBehContrl->CurrentBehavior == B::GetHit ||
                      enemy.component<Animator>()->currentState().name == "GetHit";
        }
        EXPECT_TRUE(reacted);
        // The health is read again after each hit, so the number of hits adapts to what the kind
        // starts with and to what a hit on this part takes.
        auto* life = enemy.component<EnemyHealth>();
        while (life->health > 0) parts[1]->SetDamage(30);
        // Leaves the animator time to blend into "Dead", which must be the current state below and
        // not merely the next one.
        t.seconds(0.5);
        EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::Dead);
        EXPECT_EQ(enemy.component<Animator>()->currentState().name, "Dead");
        EXPECT_FALSE(enemy.component<NavAgent>()->enabled());
        for (Ref<Collider>& c : life->colliderList) EXPECT_FALSE(c->enabled());
        // Taken half a second after the death, so blows that landed until then are not counted. In
        // the two seconds that follow, a loss of up to 20 is accepted.
        int after = health->health;
        t.seconds(2);
        EXPECT_GE(health->health, after - 20) << "no more strikes (a last flame may land)";
    }
}

// Compares the icon's owner with the enemy by address, so the icon component must sit on the
// enemy's root object; one on a child would not be found.
bool shown(const Object& enemy) {
    for (const MiniMapComponent* icon : MiniMapComponent::icons())
        if (&icon->object() == &enemy) return true;
    return false;
}

// Three copies of a kind share one scene, one for each way of losing the icon. All three must be
// shown first, or the later absence would prove nothing.
TEST(EnemyTemplates, EveryKindShowsAnIconUntilItDiesIsDestroyedOrDeactivated) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        std::string k = kind;
        t.writeAsset("animators/Enemies/" + k + ".json",
                     gameAsset("animators/Enemies/" + k + ".json"));
        t.writeAsset("resources/Enemies/" + k + ".json",
                     gameAsset("resources/Enemies/" + k + ".json"));
        ASSERT_TRUE(t.loadSceneText("Map", kMap));
        Template tpl = loadTemplate("Enemies/" + k);
        ASSERT_TRUE(tpl);
        Object& killed = spawn(tpl, Vec3{-5, 0, 0}, Quat{});
        Object& removed = spawn(tpl, Vec3{0, 0, 0}, Quat{});
        Object& hidden = spawn(tpl, Vec3{5, 0, 0}, Quat{});
        t.frames(2);
        EXPECT_TRUE(shown(killed) && shown(removed) && shown(hidden));

        // A single hit large enough to kill any of the three kinds at once.
        killed.componentsInChildren<EnemyDamage>()[0]->SetDamage(1000);
        t.frames(2);
        EXPECT_FALSE(shown(killed)) << "gone at its death";
        Ref<Object> body(&killed);
        EXPECT_TRUE(body) << "the body itself stays";
        // Destroyed and deactivated in the same frame. The killed enemy's icon has already gone,
        // so an empty list afterwards covers all three.
        destroy(removed);
        hidden.setActive(false);
        t.frames(1);
        EXPECT_TRUE(MiniMapComponent::icons().empty());
        // No frame runs between the activation and the check: the icon has to be back in the list
        // when setActive() returns.
        hidden.setActive(true);
        EXPECT_TRUE(shown(hidden)) << "a live enemy shown again";
    }
}

// The map with the kind's own files, and the kind spawned `ahead` units in front of the
// player, facing them.
Object& spawnFacingThePlayer(test::TestEngine& t, const std::string& kind, float ahead) {
    t.writeAsset("animators/Enemies/" + kind + ".json",
                 gameAsset("animators/Enemies/" + kind + ".json"));
    t.writeAsset("resources/Enemies/" + kind + ".json",
                 gameAsset("resources/Enemies/" + kind + ".json"));
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which a function
    // returning a reference does not allow.
    EXPECT_TRUE(t.loadSceneText("Map", kMap));
    Object* player = findObject("Player");
    // Taking 1 off the height puts the enemy's origin on the floor, whose top is at 0. With the
    // player at (0, 1, 25) and `ahead` 1.5 it stands at (0, 0, 23.5), and the unturned pose looks
    // along z towards the player.
    Object& enemy =
        spawn(loadTemplate("Enemies/" + kind), player->position() - Vec3{0, 1, ahead}, Quat{});
    enemy.component<EnemyAI>()->positionPlayer = player;
    return enemy;
}

// Moments at which the player lost health.
struct Blows {
    Health* health;
    // The health at the previous look. A test that sets the health by hand must set this too: left
    // at its old, lower value, it would hide a blow landing in the first frame.
    int last;
    std::vector<double> at;
    explicit Blows(Health* h) : health(h), last(h->health) {}
    // Meant to be called after every frame, as the time noted is that of the look. Several losses
    // within one frame count as one blow, and a rise in health only moves the reference.
    void look() {
        if (health->health < last) at.push_back(gameTime());
        last = health->health;
    }
    // The range includes its start but not its end, so neighbouring ranges never share a blow: one
    // at exactly 6 s belongs to 6 to 9 and not to 3 to 6.
    int within(double from, double to) const {
        return static_cast<int>(
            std::count_if(at.begin(), at.end(), [&](double s) { return s >= from && s < to; }));
    }
};

// Separates the first blow, which has a deadline of its own, from the steady rhythm after it, so
// one early blow cannot stand in for a whole fight.
TEST(EnemyTemplates, EveryKindBesideAStillPlayerDealsDamageWithinThreeSecondsAndKeepsDealingIt) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        Object& enemy = spawnFacingThePlayer(t, kind, 1.5f);
        Blows blows(findObject("Player")->component<Health>());
        blows.health->health = 10000;
        blows.last = blows.health->health;
        while (gameTime() < 15) {
            t.frames(1);
            blows.look();
        }
        ASSERT_FALSE(blows.at.empty());
        EXPECT_LE(blows.at.front(), 3.0) << "the first blow";
        // Four windows, starting at 3, 6, 9 and 12 s. Each needs a blow of its own, and the last
        // ends where the run above stopped.
        for (double from = 3; from < 15; from += 3)
            EXPECT_GT(blows.within(from, from + 3), 0)
                << "between " << from << " and " << from + 3 << " s";
        EXPECT_TRUE(enemy.component<EnemyAI>()->playerVisible());
    }
}

// The same check of rhythm as beside a still player, now with hits that could interrupt each
// swing. It has two sides: the blows must keep coming, and the enemy must still react more than
// once.
TEST(EnemyTemplates, EveryKindUnderSteadyFireStillStrikesAStillPlayer) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        Object& enemy = spawnFacingThePlayer(t, kind, 1.5f);
        // Enough health to outlast about 120 hits, whatever each of them takes.
        enemy.component<EnemyHealth>()->health = 100000;
        EnemyDamage* body = enemy.componentsInChildren<EnemyDamage>()[0];
        Blows blows(findObject("Player")->component<Health>());
        blows.health->health = 10000;
        blows.last = blows.health->health;
        int reactions = 0;
        B before = B::None;
        // A hit every tenth of a second, as a submachine gun lands them.
        for (double nextShot = 0; gameTime() < 12;) {
            // The next shot is set from the planned time and not from the current one, so waiting
            // for a frame does not slow the rate: over 12 seconds it stays near 120 shots. At most
            // one is fired per frame.
            if (gameTime() >= nextShot) body->SetDamage(0), nextShot += 0.1;
            t.frames(1);
            blows.look();
            B now = enemy.component<EnemyAI>()->enemyBehContrl->CurrentBehavior;
            // Counts entries into GetHit and not the frames spent there, so a reaction that lasts
            // many frames adds 1.
            reactions += now == B::GetHit && before != B::GetHit;
            before = now;
        }
        ASSERT_FALSE(blows.at.empty()) << "no blow under fire";
        EXPECT_LE(blows.at.front(), 3.0) << "the first blow";
        for (double from = 3; from < 12; from += 3)
            EXPECT_GT(blows.within(from, from + 3), 0)
                << "between " << from << " and " << from + 3 << " s";
        EXPECT_GT(reactions, 1) << "it still flinches now and then";
    }
}

TEST(EnemyTemplates, EveryKindStopsFightingADeadPlayer) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        Object& enemy = spawnFacingThePlayer(t, kind, 1.5f);
        // The health is left as the map gives it, since here the enemy has to bring the player
        // down itself. The wait for that ends at 20 seconds of game time at the latest.
        Health* health = findObject("Player")->component<Health>();
        while (health->alive() && gameTime() < 20) t.frames(1);
        ASSERT_FALSE(health->alive());
        int dead = health->health;
        // A second for the swing that killed to play out before behaviour and animation are
        // watched. The health was noted before it, so a further blow in this second would still
        // fail the comparison at the end.
        t.seconds(1);
        EnemyAI* ai = enemy.component<EnemyAI>();
        for (double until = gameTime() + 6; gameTime() < until;) {
            t.frames(1);
            B b = ai->enemyBehContrl->CurrentBehavior;
            // Checked on every frame, so even a brief return to fighting fails, with its time in
            // the message.
            for (B fighting : {B::Attack1, B::Attack2, B::Attack3, B::DistanceAttack, B::Shout})
                ASSERT_NE(b, fighting) << "at " << gameTime();
            ASSERT_FALSE(attackState(enemy.component<Animator>()->currentState().name))
                << "a swing at " << gameTime();
        }
        EXPECT_EQ(health->health, dead) << "no more blows";
        EXPECT_TRUE(ai->navAgent->stopped);
    }
}

// Watches changes of the animator's state for 30 seconds and measures how long each idle lasted
// before the other idle cut in.
TEST(EnemyTemplates, AnEnemyAloneLoopsItsIdleFourTimesBetweenItsOtherIdles) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        Object& enemy = spawnFacingThePlayer(t, kind, 20);
        auto* animator = enemy.component<Animator>();
        // Read from the kind's own controller, so the expected pause follows each kind's idle
        // length.
        const double idle = animator->stateLength("Idle");
        std::string was = "Idle";
        double since = 0;
        int others = 0;
        while (gameTime() < 30) {
            t.frames(1);
            std::string now(animator->currentState().name);
            // A looping state keeps its name, so its repeats pass here unnoticed and `since` stays
            // at the moment the state began.
            if (now == was) continue;
            if (now == "IdleOther") {
                ++others;
                // The 0.2 s leaves room for the blend between states. With an idle of 2 s, for
                // example, the pause would have to exceed 7.8 s.
                EXPECT_GT(gameTime() - since, 4 * idle - 0.2)
                    << "idle before other idle " << others;
            }
            was = now;
            since = gameTime();
        }
        EXPECT_GE(others, 2);
        EXPECT_FALSE(enemy.component<EnemyAI>()->playerVisible());
    }
}

// The player stands still within the kind's attack range or out of its reach; the enemy,
// which never sees the player, is told it is in range and swings where it stands.
TEST(EnemyTemplates, ASwingThatReachesLandsOneBlowAndOneThatMissesLandsNone) {
    struct Case {
        const char* kind;
        float ahead;
        bool reaches;
    };
    const Case cases[] = {
        {"Ghoul", 1.5f, true},    {"Ghoul", 2.6f, false},  {"Brawler", 1.5f, true},
        {"Brawler", 2.6f, false}, {"Spitter", 1.5f, true}, {"Spitter", 2.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.reaches ? " within reach" : " out of reach"));
        test::TestEngine t;
        Object& enemy = spawnFacingThePlayer(t, c.kind, c.ahead);
        auto* ai = enemy.component<EnemyAI>();
        // The enemy must not walk, or the distance of the case, 1.5 or 2.6, would not hold for the
        // whole run.
        ai->navMeshEnable = false;
        // For a kind without this attack in its list nothing is removed.
        ai->attackList.erase(std::remove(ai->attackList.begin(), ai->attackList.end(),
                                         EnemyBehaviorList::DistanceAttack),
                             ai->attackList.end());  // the spitter's claws only, not its fire
        Blows blows(findObject("Player")->component<Health>());
        blows.health->health = 10000;
        blows.last = blows.health->health;
        auto* animator = enemy.component<Animator>();
        int swings = 0, swingsStruckHome = 0;
        bool swinging = false;
        const double end = 12, strikeTakes = 1.2;  // a swing's blow falls within this of its start
        while (gameTime() < end) {
            // Set again before every frame, because the range's own trigger may have changed it
            // during the last one.
            ai->attackDetection->attack = true;
            t.frames(1);
            blows.look();
            StateReading next = animator->nextState();
            bool starts = next.valid && attackState(next.name);
            // A swing is counted on the first frame of the blend into an attack state. While that
            // blend lasts, `swinging` keeps it from being counted again.
            if (starts && !swinging) {
                ++swings;
                // Only a swing begun before 10.8 s (12 less 1.2) is sure to have its blow inside
                // the run. One begun at 11 s may or may not land in time and is left out of this
                // count.
                swingsStruckHome += gameTime() < end - strikeTakes;
            }
            swinging = starts;
        }
        // Asked of the missing cases too, where an enemy that never swung would otherwise pass
        // with no blows.
        EXPECT_GE(swings, 6);
        int landed = static_cast<int>(blows.at.size());
        // The two counts enclose the result. With 8 swings, the last begun at 11.2 s, 7 or 8 blows
        // are accepted; a ninth would mean that a swing had struck twice.
        if (c.reaches) {
            EXPECT_GE(landed, swingsStruckHome) << "of " << swings << " swings";
            EXPECT_LE(landed, swings);
        } else {
            EXPECT_EQ(landed, 0) << "of " << swings << " swings";
        }
    }
}

// Keeps the smallest distances seen over the whole run and not those at its end, so a single frame
// of coming too close is enough to fail.
TEST(EnemyTemplates, AnEnemyThatReachesThePlayerStopsOutsideItsBodyAndClearOfItsEye) {
    for (const char* kind : {"Ghoul", "Brawler", "Spitter"}) {
        SCOPED_TRACE(kind);
        test::TestEngine t;
        Object& enemy = spawnFacingThePlayer(t, kind, 6);
        Object& player = *findObject("Player");
        Object& eye = *player.find("Eye");
        Object& head = *enemy.find("Rig/Torso/Head/Mesh");
        Object& torso = *enemy.find("Rig/Torso/Mesh");
        auto* health = player.component<Health>();
        health->health = 10000;
        const float strikingDistance = enemy.component<NavAgent>()->stoppingDistance;
        // Start values far above any distance on the map, so the first frame replaces them.
        float nearest = 1e9f, eyeToHead = 1e9f, eyeToTorso = 1e9f;
        while (gameTime() < 30) {
            t.frames(1);
            Vec3 apart = player.position() - enemy.position();
            // Measured on the ground only, since the player's position is at the height of its
            // centre and the enemy's at its feet.
            nearest = std::min(nearest, std::hypot(apart.x, apart.z));
            // Measured in all three directions, because a lunge can bring the head nearer to the
            // eye in height as well.
            eyeToHead = std::min(eyeToHead, distance(eye.position(), head.position()));
            eyeToTorso = std::min(eyeToTorso, distance(eye.position(), torso.position()));
        }
        EXPECT_LT(health->health, 10000) << "it came close enough to strike";
        EXPECT_GT(nearest, strikingDistance - 0.05f);
        // The sum is 1.05, of which 0.4 is the radius of the player's capsule in the map.
        EXPECT_GT(nearest, 0.4f + 0.35f + 0.3f) << "the bodies never touch";
        EXPECT_GT(eyeToHead, 0.4f) << "the head, lunges and all, stays out of the view";
        EXPECT_GT(eyeToTorso, 0.5f);
    }
}

}  // namespace
}  // namespace rs
