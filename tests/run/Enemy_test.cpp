// The run enemy on a small run scene with a real navigation mesh: release, chase, strikes,
// shots and outright kills, the score and its popup.
#include "run/Enemy.h"

#include <gtest/gtest.h>

#include "core/animator.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/resources.h"
#include "core/scene.h"
#include "core/ui.h"
#include "minimap/MiniMapComponent.h"
#include "run/GameController.h"
#include "run/PlayerController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

// Each test calls load() itself, some of them several times with other templates or seeds. The
// enemy pointer refers to the engine of the latest load, so it must not be kept across another
// one.
class EnemyTest : public ::testing::Test {
protected:
    // Levels of one enemy each; the first spawn point is 10 units ahead of the player.
    void load(int levels = 1, const std::string& zombie = test::zombieTemplate(),
              uint64_t seed = 1) {
        // The old engine is destroyed before the next is built. Without this line make_unique
        // would construct the new engine while the old one was still alive, and both would share
        // the static state of the run, such as GameController::instance.
        engine.reset();
        engine = std::make_unique<test::TestEngine>(seed);
        test::writeRunAssets(*engine, zombie);
        test::RunScene s;
        s.extra = test::kFloor;
        s.sections = test::kNavigation;
        for (int i = 0; i < levels; ++i) {
            std::string id = "L" + std::to_string(i);
            s.levels += test::levelObject(id, 0, 1);
            // Builds the inside of a JSON list: the first id gets an opening quote, later ones a
            // comma before it. Two levels give "L0", "L1".
            s.levelIds += (i ? ", \"" : "\"") + id + "\"";
        }
        ASSERT_TRUE(engine->loadSceneText("GameFPS", s.json()));
        // The move to a level takes one second even when the player is already there, as at x = 0
        // here. The extra 0.05 s covers the frame in which the enemy is released.
        engine->seconds(1.05);  // arrived: the one enemy is released
        // An ASSERT inside takeLive() returns from takeLive() alone. The wrapper makes load() stop
        // as well, so that it does not go on with a null enemy.
        ASSERT_NO_FATAL_FAILURE(takeLive());
    }
    void takeLive() {
        // Dead enemies stay in the scene, so they have to be passed over. With one enemy per level
        // there is a single living one to find, and the assertion catches the case of none.
        enemy = nullptr;
        for (Enemy* e : findComponents<Enemy>())
            if (!e->die) enemy = e;
        ASSERT_TRUE(enemy);
    }
    // Takes the enemy out of the chase so that it stands where it is put.
    void standStill() { destroyNow(*enemy->object().component<NavAgent>()); }
    // The fill runs from 1 for full health down to 0, so a strike shows up as a drop.
    float bar() { return findObject("HealthBar")->component<Image>()->fillAmount(); }
    std::string state() {
        return std::string(enemy->object().component<Animator>()->currentState().name);
    }

    std::unique_ptr<test::TestEngine> engine;
    Enemy* enemy = nullptr;
};

TEST_F(EnemyTest, ChasesThePlayerOnTheMeshAndStrikesOnEachEntryIntoTheAttack) {
    load();
    EXPECT_FALSE(enemy->popupText->object().isActive());
    float start =
        distance(enemy->object().position(), PlayerController::instance->object().position());
    engine->seconds(0.5);
    float later =
        distance(enemy->object().position(), PlayerController::instance->object().position());
    EXPECT_LT(later, start - 1) << "it runs at the player";
    EXPECT_EQ(state(), "Run");
    int strikes = 0;
    float last = bar();
    // The bar is read after each single frame, so two strikes count as two unless they fall in the
    // same frame.
    for (int f = 0; f < 4 * 60; ++f) {
        engine->frames(1);
        if (bar() < last) ++strikes;
        last = bar();
    }
    EXPECT_GE(strikes, 3) << "one strike per attack, again after leaving the attack state";
    EXPECT_LE(strikes, 9) << "never one strike per frame";
    // Ties the count to the damage: each drop must have cost exactly a quarter of the bar. Four
    // strikes empty it, and an empty bar cannot drop further.
    EXPECT_NEAR(1 - bar(), 0.25f * strikes, 1e-4f);
}

// Left walking on to the player, the enemy ends with the camera inside its collider, where
// the gun's centre sweep (the same query as the gun's) finds nothing to shoot. A fast enemy
// in the crowd coasts on when its agent is stopped, and must be halted just the same.
TEST_F(EnemyTest, HaltsAtStrikingRangeWhereTheGunsCentreSweepStillFindsIt) {
    auto inCrowd = [](float speed) {
        std::string t = test::zombieTemplate(0, speed);
        std::string plain = R"({"type": "NavAgent"})";
        // Swaps the template's bare agent for one with crowd settings. The text in plain must
        // match the template exactly: if find() returns npos, replace() throws std::out_of_range.
        return t.replace(t.find(plain), plain.size(),
                         R"({"type": "NavAgent", "acceleration": 20, "stoppingDistance": 1,
                             "radius": 0.4, "avoidance": true})");
    };
    struct Case {
        const char* name;
        std::string zombie;
    } cases[] = {{"walking on its path", test::zombieTemplate()},
                 {"running in the crowd", inCrowd(8)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(1, c.zombie);
        engine->seconds(4);
        ASSERT_TRUE(enemy->noMove) << "it reached the player";
        Vec3 p = PlayerController::instance->object().position();
        Vec3 e = enemy->object().position();
        // The lower bound ignores height by giving the enemy the player's y, as it is about the
        // camera ending inside the collider. The upper bound uses the full distance, height
        // included.
        EXPECT_GT(distance(Vec3{e.x, p.y, e.z}, p), 1.0f) << "it stops near the edge of its reach";
        EXPECT_LT(distance(e, p), Enemy::kStrikeRange);
        Ray ray = render::mainCamera()->rayThroughViewport({0.5f, 0.5f});
        bool found = false;
        // All hits along the ray are searched, not just the nearest, so something standing in
        // front of the enemy does not fail the test.
        for (const Hit& hit : physics::sphereCastEvery(ray, 0.001f, 100))
            found = found || hit.object == &enemy->object();
        EXPECT_TRUE(found) << "an enemy in the player's face can be shot";
    }
}

// The limit itself is outside: at exactly 1.5 units nothing happens, at 1.49 the enemy strikes.
// The same condition halts it, so noMove has to agree with the strike in all three rows.
TEST_F(EnemyTest, StrikesOnlyInsideOneAndAHalfUnits) {
    struct Case {
        float z;
        bool strikes;
    } cases[] = {{1.5f, false}, {1.49f, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        load();
        // Without its agent the enemy cannot walk into range between being placed and being
        // checked, which would spoil the 1.5 and 3 rows.
        standStill();
        Vec3 p = PlayerController::instance->object().position();
        enemy->object().setPosition(p + Vec3{0, 0, c.z});
        engine->frames(2);
        EXPECT_EQ(bar() < 1, c.strikes);
        EXPECT_EQ(enemy->noMove, c.strikes);
    }
}

// Shots that do not kill an enemy striking the player leave its rhythm alone: a flinch that
// cut the attack short would start the next strike at once, one strike per shot.
TEST_F(EnemyTest, ShotsAtAStrikingEnemyAddNoStrikes) {
    auto strikesIn2s = [&](bool shooting) {
        // Health 1000 outlasts the shots, and strikes of 0.01 leave the bar far from empty over
        // two seconds. Were it to empty, strikes would stop and the count would mean nothing.
        load(1, test::zombieTemplate(1000, 3, 0.01f));  // strikes that never empty the bar
        standStill();
        Vec3 p = PlayerController::instance->object().position();
        enemy->object().setPosition(p + Vec3{0, 0, 1.2f});
        Hit hit;
        hit.normal = {0, 0, -1};
        int strikes = 0;
        float last = bar();
        for (int f = 0; f < 120; ++f) {
            // Hits at frames 3, 9, 15 and so on up to 117: twenty shots of damage 1, leaving 980
            // health.
            if (shooting && f % 6 == 3) enemy->Die(enemy->object().position(), hit, 1);
            engine->frames(1);
            if (bar() < last) ++strikes;
            last = bar();
        }
        EXPECT_FALSE(enemy->die);
        return strikes;
    };
    // Both runs load afresh with the same seed, so the shooting is what differs between them. The
    // lower bound on still keeps the comparison from passing when no strike happens at all.
    int still = strikesIn2s(false), shot = strikesIn2s(true);
    EXPECT_GE(still, 3);
    EXPECT_LE(shot, still) << "a shot every tenth of a second";
}

// Base speed 3 plus a bonus of 1.5 on the first level gives 4.5, and a random part of up to half a
// unit either way puts it between 4 and 5.
TEST_F(EnemyTest, SpeedIsBasePlusTheLevelBonusPlusAtMostHalfAUnit) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        load(1, test::zombieTemplate(0, 3), seed);
        float v = enemy->object().component<NavAgent>()->speed;
        EXPECT_GE(v, 4.0f);
        EXPECT_LE(v, 5.0f);
    }
    // Each level taken adds 0.5 to the bonus, so the third stands at 2.5 and the range becomes 5.5
    // give or take 0.5. Killing the one enemy of a level takes the next, whose enemy is out after
    // the one-second move.
    load(3, test::zombieTemplate(0, 3));
    for (int level = 2; level <= 3; ++level) {
        enemy->Die();
        engine->seconds(1.05);
        ASSERT_NO_FATAL_FAILURE(takeLive());
    }
    float v = enemy->object().component<NavAgent>()->speed;
    EXPECT_GE(v, 5.0f);
    EXPECT_LE(v, 6.0f);
}

TEST_F(EnemyTest, ShotsLowerHealthUntilTheShotThatFindsItAtZeroKills) {
    // The second level keeps the run going after the kill, so the checks below see a death and not
    // the end of the game.
    load(2, test::zombieTemplate(100));
    Hit hit;
    hit.normal = {0, 0, -1};
    // The point is read once and passed to all three shots. The blood is compared with this point,
    // not with the enemy, which may have moved during the frame in between.
    Vec3 at = enemy->object().position();
    enemy->Die(at, hit, 50);
    EXPECT_FLOAT_EQ(enemy->enemyInformation.Health, 50);
    engine->frames(1);
    EXPECT_EQ(state(), "Hit");
    // The health is tested before the damage is taken off. This shot finds 50 and leaves 0, and
    // the next one finds 0 and kills.
    enemy->Die(at, hit, 50);
    EXPECT_FALSE(enemy->die) << "100 -> 50 -> 0 is still two hits";
    EXPECT_EQ(GameController::instance->CountEnemy, 1);
    enemy->Die(at, hit, 50);
    EXPECT_TRUE(enemy->die);
    // The tag goes at the moment of death, before another frame runs, so counts of objects tagged
    // Enemy leave the dead out at once.
    EXPECT_EQ(enemy->object().tag, "Untagged");
    Object* blood = findObject("Blood (copy)");
    ASSERT_TRUE(blood);
    EXPECT_NEAR(distance(blood->position(), at), 0, 1e-4f);
    EXPECT_NEAR(distance(blood->forward(), hit.normal), 0, 1e-4f);
    engine->frames(1);
    EXPECT_EQ(state(), "Dead");
    // The body stays in the scene without its agent and its minimap component, so it neither walks
    // nor shows on the map.
    EXPECT_FALSE(enemy->object().component<NavAgent>());
    EXPECT_FALSE(enemy->object().component<MiniMapComponent>());
    engine->seconds(2.05);
    EXPECT_FALSE(findObject("Blood (copy)"));
    EXPECT_TRUE(enemy->object().isActive()) << "the dead stay where they fell";
}

TEST_F(EnemyTest, ASecondKillOfTheSameEnemyCountsNothing) {
    struct Case {
        const char* name;
        bool firstIsShot, secondIsShot;
    } cases[] = {{"a grenade after a grenade", false, false},
                 {"a grenade after a fatal shot", true, false},
                 {"a shot after a grenade", false, true}};
    Hit hit;
    hit.normal = {0, 0, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With two levels of one enemy each, the first kill already takes the second level. A
        // second kill that counted would change the score, the count or the speed, which is why
        // all three are noted in between.
        load(2);  // Health 0: the first shot is fatal
        auto kill = [&](bool shot) {
            if (shot)
                enemy->Die(enemy->object().position(), hit, 10);
            else
                enemy->Die();
        };
        kill(c.firstIsShot);
        ASSERT_TRUE(enemy->die);
        int score = GameController::Score;
        int count = GameController::instance->CountEnemy;
        float speed = GameController::SpeedEnemy;
        // Taken after the first kill, when the body itself has lost its tag and any blood from a
        // fatal shot is out. No frame runs before the second count, so a further blood object
        // would show as one more.
        int blood = static_cast<int>(findAllWithTag("Untagged").size());
        kill(c.secondIsShot);
        EXPECT_EQ(GameController::Score, score);
        EXPECT_EQ(GameController::instance->CountEnemy, count);
        EXPECT_FLOAT_EQ(GameController::SpeedEnemy, speed) << "no second level taken";
        EXPECT_EQ(static_cast<int>(findAllWithTag("Untagged").size()), blood)
            << "a shot at the dead draws no blood";
    }
}

// A shot kills when it finds health at zero, so at 0 the first one is fatal. Die() without
// arguments does not look at health. In all three rows Health keeps its starting value.
TEST_F(EnemyTest, AShotKillsAHealthZeroEnemyAtOnceAndAGrenadeKillsWhateverTheHealth) {
    struct Case {
        const char* name;
        float health;
        bool shot;
    } cases[] = {{"a shot at health 0", 0, true},
                 {"a grenade at health 100", 100, false},
                 {"a grenade at health 0.5", 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(1, test::zombieTemplate(c.health));
        Hit hit;
        if (c.shot)
            enemy->Die(enemy->object().position(), hit, 50);
        else
            enemy->Die();
        EXPECT_TRUE(enemy->die);
        EXPECT_FLOAT_EQ(enemy->enemyInformation.Health, c.health) << "a kill takes no health";
        EXPECT_TRUE(GameController::endGame) << "the only level's only kill";
    }
}

// The fraction is cut off, not rounded: 7.9 gives 7 and 0.6 gives 0. No frame runs between placing
// the enemy and killing it, so the distance is the one in the table.
TEST_F(EnemyTest, TheScoreIsTheWholeDistanceShownForHalfASecond) {
    struct Case {
        float z;
        int score;
    } cases[] = {{7.9f, 7}, {0.6f, 0}, {12.0f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        load();
        Vec3 p = PlayerController::instance->object().position();
        enemy->object().setPosition(p + Vec3{0, 0, c.z});
        enemy->Die();
        EXPECT_EQ(GameController::Score, c.score);
        Label* popup = enemy->popupText.get();
        EXPECT_EQ(popup->text, "+" + std::to_string(c.score));
        EXPECT_TRUE(popup->object().isActive());
        // The two checks fall at 0.45 s and 0.55 s after the kill, on either side of the half
        // second.
        engine->seconds(0.45);
        EXPECT_TRUE(popup->object().isActive());
        engine->seconds(0.1);
        EXPECT_FALSE(popup->object().isActive());
    }
}

TEST_F(EnemyTest, SeveralScorePopupsShowAtOnceEachForHalfASecond) {
    load(3);
    // Two more of the template beside the released one; the third dies a quarter second later.
    Template zombie = loadTemplate("Enemies/Zombie");
    std::vector<Enemy*> enemies{enemy};
    for (int i = 0; i < 2; ++i) enemies.push_back(spawn(zombie).component<Enemy>());
    // The two spawned copies get a frame to start before they are killed.
    engine->frames(1);
    enemies[0]->Die();
    enemies[1]->Die();
    engine->seconds(0.25);
    enemies[2]->Die();
    for (Enemy* e : enemies) EXPECT_TRUE(e->popupText->object().isActive());
    // Now 0.55 s after the first two deaths and 0.3 s after the third. A timer shared by the
    // popups would have hidden all three or none. The next 0.25 s brings the third to 0.55 s as
    // well.
    engine->seconds(0.3);
    EXPECT_FALSE(enemies[0]->popupText->object().isActive());
    EXPECT_FALSE(enemies[1]->popupText->object().isActive());
    EXPECT_TRUE(enemies[2]->popupText->object().isActive()) << "its own half second";
    engine->seconds(0.25);
    EXPECT_FALSE(enemies[2]->popupText->object().isActive());
}

TEST_F(EnemyTest, GameOverFreezesAReleasedEnemy) {
    load();
    GameController::instance->GameOver();
    standStill();
    Vec3 p = PlayerController::instance->object().position();
    // One unit is well inside striking range, where the range test sees a strike within two
    // frames. Five frames with a full bar therefore show that the end of the run holds the enemy
    // back.
    enemy->object().setPosition(p + Vec3{0, 0, 1});
    engine->frames(5);
    EXPECT_FLOAT_EQ(bar(), 1);
}

}  // namespace
}  // namespace rs
