// The free-roam autopilot's decisions on a small map with the real player: it turns the view
// through the look axes until the target is under the crosshair and fires only then, picks the
// live enemy with the shortest walk, walks round a wall on the mesh's path, reloads an empty
// gun, draws the next weapon when one runs dry, throws the grenade at a group, goes for a kit
// when hurt and for a box when out of magazines, roams a map without enemies, and stops with
// one line at death or once every enemy is dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "autopilot/RoamArena.h"
#include "character/ChangingGun.h"
#include "character/Health.h"
#include "character/WeaponAmmo.h"
#include "core/input.h"
#include "core/physics.h"
#include "enemy/EnemyHealth.h"

namespace rs {
namespace {

using test::dummy;
using test::pickup;
using test::RoamArena;
using test::RoamArenaOptions;

std::string inHand(RoamArena& a) {
    return a.player->component<ChangingGun>()->CurrentAnimator.animationName;
}

Vec3 chest(const char* name) {
    return findObject(name)->position() + Vec3{0, 1, 0};
}

// What the middle of the screen shows: the first solid thing along the view.
bool crosshairOn(RoamArena& a, const char* name) {
    Vec3 f = a.eye().forward();
    auto hit = physics::raycast({a.eye().position() + f * 0.5f, f}, 100,
                                physics::defaultQueryMask(), physics::Triggers::Ignore);
    return hit && hit->collider && hit->collider->object().root().name == name;
}

TEST(FreeRoamAutopilot, TurnsTheViewOntoTheTargetAndFiresOnlyWithItUnderTheCrosshair) {
    struct Case {
        const char* where;
        Vec3 at;
    } cases[] = {{"right", {10, 0, -20}},
                 {"left", {-8, 0, -17}},
                 {"behind", {1, 0, -29}},
                 {"below and ahead", {0, 0, -18.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RoamArena a;
        RoamArenaOptions o;
        o.objects = dummy("target", c.at);
        ASSERT_TRUE(a.load(o));
        ASSERT_GT(a.offAim(chest("target")), 10);
        bool everFired = false;
        for (int i = 0; i < 90; ++i) {
            bool onTarget = crosshairOn(a, "target");
            a.play(1.0 / 60);
            if (!input::button("Fire1")) continue;
            everFired = true;
            EXPECT_TRUE(onTarget) << "frame " << i;
        }
        EXPECT_TRUE(everFired);
        EXPECT_LT(a.offAim(chest("target")), 2);
        EXPECT_LT(distance(a.player->position(), {0, 1, -20}), 0.5f);  // in reach: it stands
        EXPECT_NEAR(a.pilot->lookSensitivity(), 2, 0.2f);  // the controller's own, learnt
    }
}

TEST(FreeRoamAutopilot, PicksTheLiveEnemyWithTheShortestWalk) {
    RoamArena a;
    RoamArenaOptions o;
    o.player = {0, 1, -3};
    o.objects = dummy("dead", {0, 0, -5}, 0) +  // nearest, but dead
                dummy("walled", {0, 0, 4}) +    // 7 m away, a long walk round the wall
                dummy("open", {9, 0, -11}) +    // 12 m away in the open
                dummy("far", {-28, 0, -28});    // 37 m, shorter than round the wall
    ASSERT_TRUE(a.load(o));
    a.play(2.0 / 60);
    ASSERT_TRUE(a.pilot->target());
    EXPECT_EQ(a.pilot->target()->name, "open");
    findObject("open")->component<EnemyHealth>()->health = 0;
    a.play(2.0 / 60);
    ASSERT_TRUE(a.pilot->target());
    EXPECT_EQ(a.pilot->target()->name, "walled");
}

TEST(FreeRoamAutopilot, WalksTheMeshRoundTheWallUntilTheTargetIsInSight) {
    RoamArena a;
    RoamArenaOptions o;
    o.player = {3, 1, -4};
    o.objects = dummy("target", {3, 0, 9});
    ASSERT_TRUE(a.load(o));
    float widest = 0;
    for (int i = 0; i < 12 * 60; ++i) {
        a.play(1.0 / 60);
        Vec3 p = a.player->position();
        widest = std::max(widest, std::abs(p.x));
        ASSERT_FALSE(std::abs(p.x) < 15 && std::abs(p.z) < 0.4f) << "through the wall";
    }
    Vec3 p = a.player->position();
    EXPECT_GT(widest, 15);
    EXPECT_GT(p.z, 0.5f);
    EXPECT_LT(distance(p, findObject("target")->position()), 13);
    EXPECT_FALSE(a.pilot->walkGoal());  // arrived: it stands and fires
    EXPECT_TRUE(input::button("Fire1"));
}

TEST(FreeRoamAutopilot, ReloadsAnEmptyGunWithTheReloadButtonNotTheTrigger) {
    RoamArena a;
    RoamArenaOptions o;
    o.ammoA = R"(, "bulletCount": 0, "Magazine": 2)";
    o.objects = dummy("target", {0, 0, -12});
    ASSERT_TRUE(a.load(o));
    a.play(1);
    EXPECT_TRUE(input::button("Recharge"));
    EXPECT_FALSE(input::button("Fire1"));
    EXPECT_EQ(inHand(a), "gunA");
}

TEST(FreeRoamAutopilot, DrawsTheNextWeaponWithAmmunitionWhenTheOneInHandRunsDry) {
    struct Case {
        const char* ammoB;
        const char* expected;
    } cases[] = {{R"(, "bulletCount": 20, "Magazine": 1)", "gunB"},
                 {R"(, "bulletCount": 0, "Magazine": 0)", "HandsGrenade"}};  // the last resort
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RoamArena a;
        RoamArenaOptions o;
        o.ammoA = R"(, "bulletCount": 0, "Magazine": 0)";
        o.ammoB = c.ammoB;
        o.objects = dummy("target", {0, 0, -12});
        ASSERT_TRUE(a.load(o));
        a.play(3);
        EXPECT_EQ(inHand(a), c.expected);
        for (const char* b : {"1", "2", "3"}) EXPECT_FALSE(input::button(b)) << b;
    }
}

TEST(FreeRoamAutopilot, ThrowsTheGrenadeAtAGroupAndGoesBackToTheGun) {
    RoamArena a;
    RoamArenaOptions o;
    o.objects = dummy("a", {0, 0, -10}) + dummy("b", {2, 0, -9}) + dummy("c", {-2, 0, -9});
    ASSERT_TRUE(a.load(o));
    bool firedGrenade = false;
    for (int i = 0; i < 4 * 60 && !firedGrenade; ++i) {
        a.play(1.0 / 60);
        firedGrenade = inHand(a) == "HandsGrenade" && input::button("Fire1");
    }
    ASSERT_TRUE(firedGrenade);
    // The throw is the weapon's own (its animation spends the grenade); the pilot sees it go.
    a.player->find("Camera/gunC")->component<WeaponAmmo>()->bulletCount = 2;
    a.play(3);
    EXPECT_EQ(inHand(a), "gunA");  // and no second grenade at once: the group may be gone
    // Two standing together are no group.
    RoamArena pair;
    o.objects = dummy("a", {0, 0, -10}) + dummy("b", {2, 0, -9});
    ASSERT_TRUE(pair.load(o));
    pair.play(3);
    EXPECT_EQ(inHand(pair), "gunA");
}

TEST(FreeRoamAutopilot, GoesForAKitWhenHurtAndForABoxWhenOutOfSpareMagazines) {
    struct Case {
        const char* why;
        int health;
        const char* ammo;
        const char* taken;
        const char* left;
    } cases[] = {{"hurt", 30, R"(, "bulletCount": 7, "Magazine": 3)", "Kit", "Box"},
                 {"no spare magazine", 100, R"(, "bulletCount": 7, "Magazine": 0)", "Box", "Kit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RoamArena a;
        RoamArenaOptions o;
        o.health = c.health;
        o.ammoA = c.ammo;
        o.ammoB = R"(, "bulletCount": 20, "Magazine": 0)";
        o.objects = pickup("FirstAidKit", "Kit", {7, 0.6f, -25}) +
                    pickup("ArmoredBox", "Box", {-7, 0.6f, -25}) + dummy("target", {0, 0, 20});
        ASSERT_TRUE(a.load(o));
        a.play(6);
        EXPECT_FALSE(findObject(c.taken));
        EXPECT_TRUE(findObject(c.left));
        EXPECT_EQ(a.pilot->pickups(), 1);
        EXPECT_EQ(a.player->component<Health>()->health, 100);
    }
}

TEST(FreeRoamAutopilot, OnAMapWithoutEnemiesItRoamsTheMeshUntilStopped) {
    RoamArena a;
    ASSERT_TRUE(a.load());
    Vec3 last = a.player->position();
    float walked = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        a.play(1.0 / 60);
        Vec3 p = a.player->position();
        ASSERT_LT(std::max(std::abs(p.x), std::abs(p.z)), 30) << "frame " << i;
        ASSERT_FALSE(std::abs(p.x) < 15 && std::abs(p.z) < 0.4f) << "through the wall";
        walked += distance(p, last);
        last = p;
    }
    EXPECT_GT(walked, 40);
    EXPECT_FALSE(a.pilot->finished());
    a.pilot->stopAtTimeLimit();
    EXPECT_TRUE(std::regex_search(a.out.str(), std::regex("^autoplay: kills 0 of 0, health 100, "
                                                          ".*, stopped at the time limit\n$")))
        << a.out.str();
}

TEST(FreeRoamAutopilot, StopsWithOneLineAtDeathOrOnceEveryEnemyIsDead) {
    const std::regex line(
        "autoplay: kills ([0-9]+) of ([0-9]+), health (-?[0-9]+), shots ([0-9]+), pickups "
        "([0-9]+), simulated [0-9]+\\.[0-9] s, wall [0-9]+\\.[0-9] s\n");
    {
        RoamArena a;
        RoamArenaOptions o;
        o.objects = dummy("one", {0, 0, -14}) + dummy("two", {4, 0, -12});
        ASSERT_TRUE(a.load(o));
        a.play(1);
        // Two bullets spent, then a reload: the shots are the bullets spent.
        auto* ammo = a.player->find("Camera/gunA")->component<WeaponAmmo>();
        ammo->bulletCount -= 2;
        a.play(0.1);
        ammo->RechargeMagazine();
        findObject("one")->component<EnemyHealth>()->health = 0;
        a.play(0.5);
        EXPECT_FALSE(a.pilot->finished());
        findObject("two")->component<EnemyHealth>()->health = -3;
        a.play(0.1);
        EXPECT_TRUE(a.pilot->finished());
        EXPECT_TRUE(a.t.engine().quitRequested());
        std::smatch m;
        std::string s = a.out.str();
        ASSERT_TRUE(std::regex_match(s, m, line)) << s;
        EXPECT_EQ(m[1], "2");
        EXPECT_EQ(m[2], "2");
        EXPECT_EQ(m[3], "100");
        EXPECT_EQ(m[4], "2");
    }
    {
        RoamArena a;
        RoamArenaOptions o;
        o.objects = dummy("one", {0, 0, -14});
        ASSERT_TRUE(a.load(o));
        a.play(0.5);
        a.player->component<Health>()->SetDamage(120);
        a.play(0.1);
        EXPECT_TRUE(a.pilot->finished());
        std::smatch m;
        std::string s = a.out.str();
        ASSERT_TRUE(std::regex_match(s, m, line)) << s;
        EXPECT_EQ(m[1], "0");
        EXPECT_EQ(m[3], "-20");
    }
}

}  // namespace
}  // namespace rs
