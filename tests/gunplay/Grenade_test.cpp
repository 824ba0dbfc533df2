// The grenade's blast: strictly inside its radius, living and active enemies only.
#include "gunplay/Grenade.h"

#include <gtest/gtest.h>

#include <set>

#include "core/animator.h"
#include "core/scene.h"
#include "core/tween.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

TEST(Grenade, KillsStrictlyInsideTheRadiusAndNeverTheDeadOrThePendingTwice) {
    test::TestEngine t;
    test::writeRunAssets(t);
    test::RunScene s;
    s.levels = test::levelObject("L1", 0, 3, 1) + test::levelObject("L2", 50, 1);
    s.levelIds = R"("L1", "L2")";
    s.extra = R"({"id": "g", "name": "Bomb", "position": [0, 0, 10], "components": [
      {"type": "Grenade", "m_explosionEff": "fx", "m_mesh": "g", "distanceDie": 2},
      {"type": "ShapeRenderer"}], "children": [{"id": "fx", "name": "Fx", "components": [
      {"type": "ParticleSystem", "playOnEnable": false}, {"type": "SoundSource"}]}]},)";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    t.seconds(3.2);  // arrived: two of the three released, one pending
    std::vector<Enemy*> live = findComponents<Enemy>();
    ASSERT_EQ(live.size(), 2u);
    Grenade* bomb = findObject("Bomb")->component<Grenade>();
    live[0]->object().setPosition({0, 0, 11});  // inside
    live[1]->object().setPosition({0, 0, 12});  // exactly at the radius
    bomb->Explosion();
    EXPECT_TRUE(live[0]->die);
    EXPECT_FALSE(live[1]->die);
    EXPECT_TRUE(t.logged("Explosion: 2"));
    EXPECT_TRUE(t.logged("Vector3.Distance(transform.position, enemy.transform.position): 2"));
    EXPECT_EQ(GameController::instance->CountEnemy, 2);
    bomb->Explosion();
    EXPECT_EQ(GameController::instance->CountEnemy, 2) << "the dead are not killed again";
    EXPECT_EQ(findComponents<Enemy>(true).size(), 3u) << "the pending one is untouched";
}

// A release and a grenade's end of flight both come in the routine and tween phase of one
// frame. Before every frame a blink-short flight is sent off; it lands after the release
// chain's wait and after the player's arrival have been served, and blows up beside the
// enemy released in that frame, if any.
TEST(Grenade, ABlastInTheFrameOfAReleaseKillsTheEnemyJustReleased) {
    struct Case {
        const char* name;
        int release;  // which release of the wave the blast follows
    } cases[] = {{"the wave's first release, at the player's arrival", 1},
                 {"a later release, after the chain's wait", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine t;
        test::writeRunAssets(t, test::zombieTemplate(100));
        test::RunScene s;
        s.levels = test::levelObject("L1", 0, 3, 1);
        s.levelIds = R"("L1")";
        s.extra = R"({"id": "g", "name": "Bomb", "components": [
          {"type": "Grenade", "m_explosionEff": "fx", "m_mesh": "g", "distanceDie": 0.5},
          {"type": "ShapeRenderer"}], "children": [{"id": "fx", "name": "Fx", "components": [
          {"type": "ParticleSystem", "playOnEnable": false}, {"type": "SoundSource"}]}]},)";
        ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
        Object* bomb = findObject("Bomb");
        int releases = 0;
        Enemy* blasted = nullptr;
        for (int f = 0; f < 5 * 60 && !blasted; ++f) {
            std::vector<Enemy*> before = findComponents<Enemy>();
            std::set<Enemy*> known(before.begin(), before.end());
            tween::jumpTo(*bomb, bomb->position(), 0, 1, 1e-4f).then([&] {
                for (Enemy* e : findComponents<Enemy>()) {
                    if (known.count(e) || ++releases != c.release) continue;
                    for (Enemy* earlier : known)  // out of the blast
                        earlier->object().setPosition({20, 0, 10});
                    bomb->setPosition(e->object().position());
                    bomb->component<Grenade>()->Explosion();
                    blasted = e;
                }
            });
            t.frames(1);
        }
        ASSERT_TRUE(blasted) << "no release seen";
        EXPECT_TRUE(blasted->die) << "a blast kills whatever the health";
        EXPECT_EQ(blasted->object().tag, "Untagged");
        EXPECT_EQ(GameController::instance->CountEnemy, 2);
        t.frames(1);
        EXPECT_TRUE(blasted->object().component<Animator>()->currentState().is("Dead"));
    }
}

}  // namespace
}  // namespace rs
