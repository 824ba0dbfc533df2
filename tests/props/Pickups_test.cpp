// The ammunition box and the first-aid kit: who may take them, what they give, when they stay,
// and the bob they share, on a real engine with the real player components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "character/WeaponAmmo.h"
#include "core/physics.h"
#include "core/scene.h"
#include "props/ArmoredBox.h"
#include "props/FirstAidKit.h"
#include "props/PickupMotion.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// gtest builds a new fixture for each test, so each starts with its own engine and a scene that
// holds no objects. The helpers below put in what a test needs, and most tests call
// onTriggerEntered themselves instead of waiting for two colliders to overlap.
struct PickupsTest : ::testing::Test {
    test::TestEngine t;
    void SetUp() override { ASSERT_TRUE(t.loadSceneText("Props", R"({"objects": []})")); }

    // A toucher with a collider; a "Player" one carries the switcher and vitals, left
    // disabled so that only the pickup acts on them. `onChild` puts the collider on a child of
    // the same tag, as the crouching capsule is.
    Collider& toucher(const std::string& tag, const std::vector<std::string>& weapons = {},
                      bool onChild = false) {
        Object& o = createObject(tag + " toucher");
        o.tag = tag;
        auto& guns = o.addComponent<ChangingGun>();
        guns.setEnabled(false);
        // The list is emptied before it is filled, so that entry i belongs to weapons[i]. The
        // helper ammo() and the expected values of the box test depend on that order.
        guns.EntAnimList.clear();
        for (const std::string& w : weapons) {
            Object& model = createObject(w, &o);
            model.addComponent<WeaponAmmo>().setEnabled(false);
            ChangingGun::BlockAnimation e;
            e.animationName = w;
            e.gameObjForAnimator = Ref<Object>(&model);
            guns.EntAnimList.push_back(e);
        }
        o.addComponent<Health>().setEnabled(false);
        // Standing, the collider shares its object with the switcher and the vitals. With onChild
        // it sits one level lower, so a pickup that looked just at the collider's own object would
        // find neither.
        if (!onChild) return o.addComponent<SphereCollider>();
        Object& capsule = createObject("Crouch", &o);
        capsule.tag = tag;
        return capsule.addComponent<SphereCollider>();
    }
    WeaponAmmo& ammo(Collider& player, int i) {
        // The search starts at the collider's object and climbs, so it serves standing and
        // crouching touchers alike. Nothing is checked for null here: the collider must come from
        // toucher(), and i must be below the number of weapons passed to it.
        return *player.object()
                    .componentInParent<ChangingGun>()
                    ->EntAnimList[i]
                    .gameObjForAnimator->component<WeaponAmmo>();
    }
    template <class T>
    T& pickup(Vec3 at = {}) {
        // The object goes away once the pickup is taken, so tests that look at it afterwards wrap
        // the returned reference in a Ref and test that.
        Object& o = createObject("Pickup");
        o.setPosition(at);
        auto& p = o.addComponent<T>();
        o.addComponent<BoxCollider>().trigger = true;
        return p;
    }
};

TEST_F(PickupsTest, ABoxTouchedByAnythingButThePlayerStaysAndGivesNothing) {
    // The last tag differs from "Player" in its case alone, so the match has to be exact. The
    // toucher carries a HandsGun, which a box would raise from 3 to 8, so an unchanged 3 shows
    // that nothing was given.
    for (std::string tag : {"Enemy", "HitedEnemy", "Untagged", "player"}) {
        Collider& other = toucher(tag, {"HandsGun"});
        Ref<ArmoredBox> box(&pickup<ArmoredBox>());
        box->onTriggerEntered(other);
        // The frame gives a removal asked for inside the trigger call time to happen before the
        // Ref is read.
        t.frames(1);
        EXPECT_TRUE(box) << tag;
        EXPECT_EQ(ammo(other, 0).Magazine, 3) << tag;
    }
}

TEST_F(PickupsTest, ABoxGivesEachKnownWeaponItsAmountAndStaysWhenItHasNothingToGive) {
    // From 3 and 10, most known weapons gain in the magazine: HandsGun goes to 8 (+5),
    // HandsShootgun to 39 (+36), HandsGrenadeGun to 6 (+3). HandsGrenade gains bullets instead, 10
    // to 15, and keeps its magazine. Knife and the lower-case handsgun are unknown and gain
    // nothing, yet the box is still taken when another weapon in the list gains.
    struct Case {
        std::vector<std::string> weapons;
        std::vector<int> magazines, bullets;  // after one box, from 3 and 10
        bool crouching, taken;
    } cases[] = {
        {{"HandsGun", "HandsGrenade"}, {8, 3}, {10, 15}, false, true},
        {{"HandsShootgun", "HandsGrenadeGun", "HandsSniperRifle"},
         {39, 6, 8},
         {10, 10, 10},
         false,
         true},
        {{"HandsTommyGun", "HandsFNScar", "Knife", "handsgun"},
         {8, 8, 3, 3},
         {10, 10, 10, 10},
         false,
         true},
        {{"HandsGun", "HandsGrenade"}, {8, 3}, {10, 15}, true, true},
        {{"Knife"}, {3}, {10}, false, false},
        {{}, {}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crouching ? "crouching" : "standing");
        Collider& player = toucher("Player", c.weapons, c.crouching);
        // The flag is set beforehand so that its clearing can be seen.
        for (std::size_t i = 0; i < c.weapons.size(); ++i) ammo(player, i).magazineEmpty = true;
        Ref<ArmoredBox> box(&pickup<ArmoredBox>());
        box->onTriggerEntered(player);
        t.frames(1);
        EXPECT_EQ(!box, c.taken) << c.weapons.size() << " weapons";
        for (std::size_t i = 0; i < c.weapons.size(); ++i) {
            WeaponAmmo& a = ammo(player, i);
            EXPECT_EQ(a.Magazine, c.magazines[i]) << c.weapons[i];
            EXPECT_EQ(a.bulletCount, c.bullets[i]) << c.weapons[i];
            // A magazine still at 3 was not refilled, so its flag must stay set. That covers
            // HandsGrenade too, although its bullets rise.
            EXPECT_EQ(a.magazineEmpty, c.magazines[i] == 3)
                << c.weapons[i] << ": a refill clears it";
        }
    }
}

// The tag lets this collider through, but neither it nor its parent has a ChangingGun. The box has
// to cope with an empty search result and stay in place.
TEST_F(PickupsTest, ABoxTouchedByAPlayerColliderWithNoSwitcherAboveItStays) {
    Object& body = createObject("Body");
    Object& capsule = createObject("Crouch", &body);
    capsule.tag = "Player";
    Ref<ArmoredBox> box(&pickup<ArmoredBox>());
    box->onTriggerEntered(capsule.addComponent<SphereCollider>());
    t.frames(1);
    EXPECT_TRUE(box);
}

TEST_F(PickupsTest, APlayerWhoRanDryReloadsAgainAfterABox) {
    Collider& player = toucher("Player", {"HandsGun"});
    WeaponAmmo& gun = ammo(player, 0);
    gun.Magazine = 0;
    gun.bulletCount = 0;
    // With both counts at zero the recharge finds nothing to load and sets magazineEmpty. The box
    // then has to add rounds and clear the flag, so that the second recharge fills bulletCount up
    // to maximalBullet.
    gun.RechargeGun();
    ASSERT_TRUE(gun.magazineEmpty);
    pickup<ArmoredBox>().onTriggerEntered(player);
    gun.RechargeGun();
    EXPECT_EQ(gun.bulletCount, gun.maximalBullet);
}

// The kit sets health to 100 and does not add a fixed amount: 99, 37 and -5 all end at 100. At 100
// or above it stays and leaves the value alone, so 120 is not cut down. The Enemy row has a Health
// component as well, so there the tag decides.
TEST_F(PickupsTest, AKitHealsTheHurtToExactlyAHundredAndStaysAtFullHealth) {
    struct Case {
        std::string tag;
        int before, after;
        bool taken, crouching = false;
    } cases[] = {{"Player", 100, 100, false},    {"Player", 120, 120, false},
                 {"Player", 99, 100, true},      {"Player", 37, 100, true},
                 {"Player", -5, 100, true},      {"Enemy", 37, 37, false},
                 {"Player", 37, 100, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crouching ? "crouching" : "standing");
        Collider& other = toucher(c.tag, {}, c.crouching);
        Health& vitals = *other.object().componentInParent<Health>();
        vitals.health = c.before;
        Ref<FirstAidKit> kit(&pickup<FirstAidKit>());
        kit->onTriggerEntered(other);
        t.frames(1);
        EXPECT_EQ(vitals.health, c.after) << c.tag << " at " << c.before;
        EXPECT_EQ(!kit, c.taken) << c.tag << " at " << c.before;
    }
}

// Runs one pickup through a full bob and spin. It works for both types because each exposes posY,
// the height of the bob, and startY, the rest height. The pickup has to be placed at y = 2, since
// the expected numbers are written for that height.
template <class T>
void expectBob(test::TestEngine& t, T& p) {
    Object& o = p.object();
    p.posY = 0.5f;
    // The first frame records the rest height in startY, which the assertion below confirms before
    // any motion is measured.
    t.frames(1);
    ASSERT_FLOAT_EQ(p.startY, 2.0f);
    double top = 2, low = 2;
    bool rising = true, sawTurn = false;
    float last = o.position().y;
    for (int i = 0; i < 120; ++i) {  // two seconds of physics ticks
        t.engine().runFrames(1);
        float y = o.position().y;
        top = std::max<double>(top, y);
        low = std::min<double>(low, y);
        // The first drop in height marks the turn. Clearing rising keeps later drops from being
        // taken for another one.
        if (rising && y < last) {
            rising = false;
            sawTurn = true;
        }
        last = y;
    }
    EXPECT_TRUE(sawTurn);
    EXPECT_NEAR(top, 2.5, 0.02) << "rises half a unit";
    // The sinking half can overshoot the rest height by less than one step before it turns, hence
    // the small allowance. The step test below shows such an overshoot, to 1.995.
    EXPECT_GE(low, 2.0 - 0.02) << "never sinks below rest";
    EXPECT_NEAR(o.position().y, 2.0, 0.05) << "back at rest after two seconds";
    EXPECT_NEAR(o.eulerAngles().y, 60, 1.5) << "30 degrees a second";
}

TEST_F(PickupsTest, TheTickThatReachesTheTopSinksTheSameAndEndsWhereItBegan) {
    Object& o = createObject("Bobbing");
    o.setPosition({1, 2.49f, 3});
    bool up = true, down = false;
    // At half a unit a second, 0.02 s moves 0.01. From 2.49 the object reaches 2.5, which is rest
    // plus 0.5, and the flags swap. The sinking half then runs in the same call and takes it back
    // to 2.49.
    PickupMotion::step(o, 0.5f, 2.0f, up, down, 0.02f);
    EXPECT_FLOAT_EQ(o.position().y, 2.49f) << "up by 0.01 to the top and down by 0.01";
    EXPECT_EQ(o.position().x, 1);
    EXPECT_EQ(o.position().z, 3);
    EXPECT_FALSE(up);
    EXPECT_TRUE(down);
    o.setPosition({1, 2.005f, 3});
    // The flags carry over from the first call, so this one sinks: 2.005 - 0.01 = 1.995, which is
    // below rest, and the flags swap back. The rising half comes earlier in the step, so the climb
    // waits for the next call.
    PickupMotion::step(o, 0.5f, 2.0f, up, down, 0.02f);
    EXPECT_FLOAT_EQ(o.position().y, 1.995f) << "the bottom turns it without rising back";
    EXPECT_TRUE(up);
    EXPECT_FALSE(down);
}

TEST_F(PickupsTest, BothPickupsBobHalfAUnitUpAndBackInTwoSecondsAndSpin) {
    // Both stand at y = 2, as expectBob needs, and 5 units apart, because the first is still in
    // the scene while the second is measured.
    expectBob(t, pickup<ArmoredBox>({0, 2, 0}));
    expectBob(t, pickup<FirstAidKit>({5, 2, 0}));
}

}  // namespace
}  // namespace rs
