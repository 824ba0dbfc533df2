// The game's three free-roam enemy kinds, loaded from their own template and animator files
// on a small map: each waits, chases the player it sees, strikes or burns the player's
// health, reacts to hits, and dies to enough of them with its agent and colliders off; its
// minimap icon is shown while it lives and leaves with its death or its object.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "character/Health.h"
#include "core/animator.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/resources.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyDamage.h"
#include "enemy/EnemyHealth.h"
#include "minimap/MiniMapComponent.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

using B = EnemyBehaviorList;

// Runs the shipped enemy files through a whole life and through the ways of leaving the minimap.
// Files are read as raw bytes from the source tree and written into the test engine's own assets,
// from which the template is loaded and spawned on a bare map. Each kind gets a new engine, so
// health, icons and objects do not carry over. A file that cannot be opened yields an empty string
// here, and the fault shows only later, when the template is loaded or used.
std::string gameAsset(const std::string& relative) {
    std::ifstream in(std::string(RS_SOURCE_DIR) + "/assets/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The player stands 25 units from the origin, where the first test spawns its enemy, and is moved
// into sight later.
constexpr const char* kMap = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [60, 1, 60], "navArea": "Walkable"}]},
  {"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 25], "components": [
    {"type": "RigidBody", "kinematic": true, "useGravity": false},
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}, {"type": "Health"}]}],
  "navigation": {}})";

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
        Template tpl = loadTemplate("Enemies/" + k);
        ASSERT_TRUE(tpl);
        Object& enemy = spawn(tpl, Vec3{0, 0, 0}, Quat{});
        auto* ai = enemy.component<EnemyAI>();
        ASSERT_TRUE(ai);
        Object* player = findObject("Player");
        // The player belongs to the map and not to the template, so this link has to be set after
        // spawning.
        ai->positionPlayer = player;
        auto* health = player->component<Health>();
        t.seconds(1);
        EXPECT_FALSE(ai->playerVisible()) << "the player is out of its sight";
        EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::Idle);

        player->setPosition({0, 1, 6});
        t.seconds(0.2);
        EXPECT_TRUE(ai->playerVisible());
        t.seconds(6);
        EXPECT_LT(health->health, 100) << "its strikes or its fire reached the player";
        // The player was put 6 units away along the floor, so 7 only requires that the enemy has
        // not wandered off, not that it has closed in.
        EXPECT_LT(distance(enemy.position(), player->position()), 7.0f);

        auto parts = enemy.componentsInChildren<EnemyDamage>();
        // Fatal on purpose: parts[1] is used below and must exist.
        ASSERT_EQ(parts.size(), 2u);
        parts[0]->SetDamage(1);
        // In attack range the next choice follows at once, so the reaction may be one tick.
        bool reacted = false;
        // Looks after each single frame and keeps any hit it finds, since a check at the end alone
        // could miss a reaction of one tick. Either the behaviour or the animator state counts.
        for (int f = 0; f < 10; ++f) {
            t.frames(1);
            reacted = reacted || ai->enemyBehContrl->CurrentBehavior == B::GetHit ||
                      enemy.component<Animator>()->currentState().name == "GetHit";
        }
        EXPECT_TRUE(reacted);
        // The loop hits until health is used up instead of counting blows, so it needs no
        // knowledge of each kind's health. It ends only because every hit takes some health away.
        auto* life = enemy.component<EnemyHealth>();
        while (life->health > 0) parts[1]->SetDamage(30);
        t.seconds(0.5);
        EXPECT_EQ(ai->enemyBehContrl->CurrentBehavior, B::Dead);
        EXPECT_EQ(enemy.component<Animator>()->currentState().name, "Dead");
        EXPECT_FALSE(enemy.component<NavAgent>()->enabled());
        for (Ref<Collider>& c : life->colliderList) EXPECT_FALSE(c->enabled());
        // Taken half a second after the killing blow, so strikes landed before the death are not
        // counted.
        int after = health->health;
        t.seconds(2);
        EXPECT_GE(health->health, after - 20) << "no more strikes (a last flame may land)";
    }
}

// Compares addresses of objects, so that three enemies of the same kind can be told apart.
bool shown(const Object& enemy) {
    for (const MiniMapComponent* icon : MiniMapComponent::icons())
        if (&icon->object() == &enemy) return true;
    return false;
}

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

        killed.componentsInChildren<EnemyDamage>()[0]->SetDamage(1000);
        t.frames(2);
        EXPECT_FALSE(shown(killed)) << "gone at its death";
        // The Ref is used to ask whether the object still exists; the plain reference could not
        // tell.
        Ref<Object> body(&killed);
        EXPECT_TRUE(body) << "the body itself stays";
        destroy(removed);
        hidden.setActive(false);
        t.frames(1);
        // Checks the whole list, so it also shows that the icon of the destroyed enemy is gone,
        // whose reference must not be used any more.
        EXPECT_TRUE(MiniMapComponent::icons().empty());
        hidden.setActive(true);
        // No frame runs after setActive, so the icon must be back as soon as that call returns.
        EXPECT_TRUE(shown(hidden)) << "a live enemy shown again";
    }
}

}  // namespace
}  // namespace rs
