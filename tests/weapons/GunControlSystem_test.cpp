// The hitscan spread: the ring and its orientation, the choice among its points, the volley's
// real rays (where they leave from, range, layers, what they hurt) and the muzzle flash.
#include "weapons/GunControlSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/render.h"
#include "core/scene.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"
#include "engine/render/Render.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A JSON array of n empty objects: 2 gives [{},{}] and 0 gives [].
std::string entries(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "{}";
    return s + "]";
}

// Each test loads a scene, sets Shot through volley and reads the enemy's health, the hit effects
// or the light. A test may load several times on the same engine; gun, health and light then point
// into the newest scene.
class GunControlSystemTest : public ::testing::Test {
protected:
    // A gun at `gunAt` aiming along +z (or as `aimRotation` turns it) at the test enemy's
    // body, 1 unit up at the origin; `extra` adds fields to the gun.
    void load(int ring, int rays, const std::string& extra = "", const std::string& objects = "",
              const std::string& gunAt = "[0, 1, -3]",
              const std::string& aimRotation = "[0, 0, 0]") {
        test::writeEnemyAssets(t);
        t.writeAsset("resources/Hit.json", R"({"name": "Hit"})");
        test::EnemyScene scene;
        scene.sightRadius = 0.2f;  // keeps the sight volume out of the rays' way
        // The pieces are pasted in as they are, so `extra` has to begin with a comma and `objects`
        // to end with one. The aim and the gun start at the same place. A timeBettwen of 0.001 is
        // shorter than a frame, so the ring is laid anew as frames pass.
        scene.objects = R"({"id": "aim", "name": "Aim", "position": )" + gunAt +
                        R"(, "rotation": )" + aimRotation + R"(},
          {"id": "flash", "name": "Flash", "components": [{"type": "Light"}]},
          {"name": "Gun", "position": )" +
                        gunAt + R"(, "components": [{"type": "GunControlSystem",
            "transfObj": "aim", "ligth": "flash", "ParticleHited": "Hit", "timeBettwen": 0.001,
            "rangeshot": 5, "radius": 0.01, "gunDamage": 5, "listBullet": )" +
                        entries(ring) + R"(, "seletedRay": )" + entries(rays) + extra + "}]}," +
                        objects;
        std::string error;
        ASSERT_TRUE(t.loadSceneText("S", scene.json(), &error)) << error;
        // Tests read the ring right after load, so it must have been laid by the end of these
        // frames.
        t.frames(2);
        gun = findObject("Gun")->component<GunControlSystem>();
        health = findObject("Zombie")->component<EnemyHealth>();
        light = findObject("Flash")->component<Light>();
    }
    // Counts the copies still in the scene, whichever volley left them.
    int hitEffects() const {
        int n = 0;
        for (Object* o : sceneObjects()) n += o->name == "Hit (copy)";
        return n;
    }
    void volley() {
        gun->Shot = true;
        t.frames(1);
    }
    test::TestEngine t;
    GunControlSystem* gun = nullptr;
    EnemyHealth* health = nullptr;
    Light* light = nullptr;
};

// Sixteen points lie 22.5 degrees apart: k = 0 is on the aim's right axis, and k = 4, at 90
// degrees, is 0.01 straight up. The aim is turned and moved so that neither the world's axes nor
// its origin would give the same answer.
TEST_F(GunControlSystemTest, TheRingLiesInTheAimsRightUpPlaneFromItsRightAxis) {
    load(16, 1, "", "", "[2, 1, -3]", "[0, 90, 0]");
    Object* aim = findObject("Aim");
    ASSERT_EQ(gun->listBullet.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        float a = static_cast<float>(k) * 22.5f * 3.14159265f / 180;
        Vec3 want = (aim->right() * std::cos(a) + aim->up() * std::sin(a)) * 0.01f;
        EXPECT_NEAR((gun->listBullet[k].vBullet - want).length(), 0, 1e-5f);
        EXPECT_NEAR((gun->listBullet[k].Center - Vec3{2, 1, -3}).length(), 0, 1e-5f);
    }
}

TEST_F(GunControlSystemTest, EveryPointOfTheRingCanBeChosenAndARingOfOneAlwaysGivesIt) {
    struct Case {
        int ring, rays;
    } cases[] = {{4, 1}, {16, 3}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ring);
        load(c.ring, c.rays);
        std::set<int> seen;
        // Enough draws that, if the choice is even, missing a point is practically impossible: 400
        // for the ring of four, 1200 for the ring of sixteen. The engine's fixed seed makes the
        // outcome repeat.
        for (int i = 0; i < 400; ++i) {
            t.frames(1);
            for (const Bullet& b : gun->seletedRay)
                for (int k = 0; k < c.ring; ++k)
                    if ((b.vBullet - gun->listBullet[k].vBullet).length() < 1e-6f) seen.insert(k);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.ring) << "the last point is among them";
    }
}

TEST_F(GunControlSystemTest, RandomRadiiStayInTheirBoundsAndAreDrawnAfreshEachRing) {
    // The gun's text now holds "radius" twice, 0.01 from load and 1 from here; the bounds below
    // count on the later one.
    load(8, 1, R"(, "random": true, "minRadius": 0.5, "radius": 1)");
    std::vector<float> first;
    for (const Bullet& b : gun->listBullet) first.push_back(b.vBullet.length());
    t.frames(1);
    // One changed radius is enough, as a single draw might land close to its old value.
    int changed = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        float r = gun->listBullet[i].vBullet.length();
        EXPECT_GE(r, 0.5f - 1e-5f);
        EXPECT_LE(r, 1.0f + 1e-5f);
        changed += std::fabs(r - first[i]) > 1e-6f;
    }
    EXPECT_GT(changed, 0);
}

TEST_F(GunControlSystemTest, AVolleyHurtsThePartItsRaysHitOncePerRay) {
    load(4, 2);
    volley();
    // Each ray costs 6, so two leave 88.
    EXPECT_EQ(health->health, 100 - 2 * (5 + 1))
        << "two rays on the body, through the enemy's attack-range volume: gunDamage + its own";
    EXPECT_EQ(hitEffects(), 2);
    for (Object* o : sceneObjects())
        if (o->name == "Hit (copy)") {
            // The ray flies from z = -3 along +z and meets the body 2.8 units on, well within
            // rangeshot.
            EXPECT_NEAR(o->position().z, -0.2f, 0.02f) << "at the hit";
        }
    EXPECT_FALSE(gun->Shot);
}

TEST_F(GunControlSystemTest, AVolleyLeavesFromTheAimAsItIsNowNotFromTheGunOrAnEarlierRing) {
    // The body is 0.6 wide: a ray a unit to the side of the aim's line misses it.
    struct Case {
        const char* name;
        bool ringLaidAside;  // else the gun model alone sits aside
    } cases[] = {{"the gun model a unit beside the aim", false},
                 {"the aim moved a unit since the ring was laid beside the gun", true}};
    // In both cases the aim ends at x = 0 and the gun at x = 1, so a ray that left from the gun,
    // or from the ring laid at x = 1, would miss and leave the health at 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(4, 1, "", "", c.ringLaidAside ? "[1, 1, -3]" : "[0, 1, -3]");
        Object* aim = findObject("Aim");
        if (c.ringLaidAside) {
            // Set only after load, whose frames have already laid the ring around the aim's first
            // place.
            gun->timeBettwen = 1000;  // the ring stays where it was laid
            gun->timer = 0;
            aim->setPosition({0, 1, -3});
        }
        gun->object().setPosition({1, 1, -3});
        t.frames(1);
        volley();
        EXPECT_EQ(health->health, 100 - (5 + 1)) << "one ray on the body, along the aim's line";
    }
}

TEST_F(GunControlSystemTest, RaysStopAtTheirRangeAtWallsAndAtTheRayIgnoringLayer) {
    struct Case {
        // From z = -6 the body's near side, at -0.2, is 5.8 away and rangeshot is 5. In the other
        // case the body is in range, but the wall's near face at z = -1.6 comes first; it is no
        // enemy part, so no hit effect appears either.
        const char* name;
        std::string gunAt, objects;
    } cases[] = {
        {"target beyond rangeshot", "[0, 1, -6]", ""},
        {"a wall in between", "[0, 1, -3]",
         R"({"name": "Wall", "position": [0, 1, -1.5], "components": [
             {"type": "BoxCollider", "size": [3, 3, 0.2]}]},)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(4, 1, "", c.objects, c.gunAt);
        volley();
        EXPECT_EQ(health->health, 100);
        EXPECT_EQ(hitEffects(), 0);
    }
    load(4, 1);
    findObject("Body")->layer = physics::layerIndex("Ignore Ray");
    // Otherwise a ray that passes the ignored body could still hurt the enemy through its head.
    findObject("Head")->setActive(false);
    t.frames(1);
    volley();
    EXPECT_EQ(health->health, 100) << "the default filter skips \"Ignore Ray\"";
}

TEST_F(GunControlSystemTest, TheFlashIsOnFromAVolleyUntilItsTimeHasPassed) {
    load(0, 0);
    t.seconds(0.1);
    EXPECT_FALSE(light->enabled()) << "a light that starts on goes off after timeFlash";
    gun->timeFlash = 0.1f;
    volley();
    EXPECT_TRUE(light->enabled()) << "an empty ring casts nothing but still flashes";
    // The two waits straddle the 0.1 s: the light is checked after about 0.06 s and again after at
    // least 0.12 s.
    t.seconds(0.06);
    EXPECT_TRUE(light->enabled());
    t.seconds(0.06);
    EXPECT_FALSE(light->enabled());
    gun->timeFlash = 0.01f;  // shorter than a frame: on and off in the same tick
    volley();
    EXPECT_FALSE(light->enabled());
}

TEST_F(GunControlSystemTest, AGunWhoseLightOrAimIsGoneGoesOnWithoutThem) {
    load(4, 1);
    // `light` must not be read after this, since its object is gone.
    destroyNow(*findObject("Flash"));
    volley();
    EXPECT_EQ(health->health, 94) << "the volley still flies without its light";
    destroyNow(*findObject("Aim"));
    volley();
    // Still the 94 left by the first volley, 100 - 6.
    EXPECT_EQ(health->health, 94) << "without its aim the gun casts nothing";
}

TEST_F(GunControlSystemTest, DebugDrawsEveryRingRayAndTheChosenOnesAsLinesOfTheFrame) {
    load(6, 2, R"(, "debug": true)");
    t.frames(1);
    const auto& lines = t.engine().module<engine::RenderModule>()->lastFrameLines();
    int green = 0, red = 0;
    for (const engine::DebugLine& l : lines) {
        // Testing both channels leaves out white and yellow lines. A chosen ray is drawn in red
        // besides its green ring line, so the green count stays at 6.
        green += l.color.g == 1 && l.color.r == 0;
        red += l.color.r == 1 && l.color.g == 0;
    }
    EXPECT_EQ(green, 6);
    EXPECT_EQ(red, 2);
}

}  // namespace
}  // namespace rs
