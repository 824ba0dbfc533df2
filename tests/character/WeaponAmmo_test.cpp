// The magazine counter's four operations in both reload styles, the mend that lets a refilled
// player reload again, and the counter's text.
#include "character/WeaponAmmo.h"

#include <gtest/gtest.h>

#include "character/CountAmmo.h"
#include "core/scene.h"
#include "core/ui.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// The gun's state before or after an operation: spare magazines, loaded bullets, and the flag that
// a reload was wanted with nothing spare.
struct Figures {
    int magazine, bullets;
    bool empty;
};

// One gun serves the whole table. Each case writes all five fields before its operation, so
// nothing carries over and the cases can be reordered.
TEST(WeaponAmmo, OperationsFollowTheirStyleAndNeverGoBelowZero) {
    enum Op { Counter, Recharge, Magazine, OneStep };
    struct Case {
        const char* name;
        Op op;
        // The starting flag is taken from emptyBefore; the empty member of before is not read and
        // only repeats it.
        bool oneBullet, emptyBefore;
        int maxBullet;
        Figures before, after;
    } cases[] = {
        {"a bullet is spent", Counter, false, false, 10, {3, 1, false}, {3, 0, false}},
        {"an empty gun reloads instead", Counter, false, false, 10, {3, 0, false}, {2, 10, false}},
        {"empty with nothing spare only sets the flag",
         Counter,
         false,
         false,
         10,
         {0, 0, false},
         {0, 0, true}},
        {"a magazine reload throws the rest away",
         Recharge,
         false,
         false,
         10,
         {3, 4, false},
         {2, 10, false}},
        {"a shell-by-shell reload adds", Recharge, true, false, 1, {2, 5, false}, {1, 6, false}},
        {"a large step may pass the gun's limit",
         Recharge,
         true,
         false,
         3,
         {2, 7, false},
         {1, 10, false}},
        {"the empty flag blocks RechargeGun",
         Recharge,
         false,
         true,
         10,
         {3, 2, true},
         {3, 2, true}},
        {"RechargeMagazine ignores the flag and the style",
         Magazine,
         true,
         true,
         10,
         {3, 2, true},
         {2, 10, true}},
        {"RechargeOneBullet ignores the flag and the style",
         OneStep,
         false,
         true,
         2,
         {3, 2, true},
         {2, 4, true}},
        {"a reload with nothing spare sets the flag",
         Recharge,
         false,
         false,
         10,
         {0, 2, false},
         {0, 2, true}},
    };
    test::TestEngine t;
    Object& o = createObject("gun");
    auto& a = o.addComponent<WeaponAmmo>();
    for (const Case& c : cases) {
        a.Magazine = c.before.magazine;
        a.bulletCount = c.before.bullets;
        a.magazineEmpty = c.emptyBefore;
        a.OneBullet = c.oneBullet;
        a.maximalBullet = c.maxBullet;
        // RechargeGun picks the style from OneBullet and obeys the empty flag. The other two
        // reloads are called directly and do neither, which is why their cases set both against
        // them.
        switch (c.op) {
            case Counter:
                a.BulletCounter();
                break;
            case Recharge:
                a.RechargeGun();
                break;
            case Magazine:
                a.RechargeMagazine();
                break;
            case OneStep:
                a.RechargeOneBullet();
                break;
        }
        EXPECT_EQ(a.Magazine, c.after.magazine) << c.name;
        EXPECT_EQ(a.bulletCount, c.after.bullets) << c.name;
        EXPECT_EQ(a.magazineEmpty, c.after.empty) << c.name;
    }
}

TEST(WeaponAmmo, AddedMagazinesClearTheEmptyFlagSoTheGunReloadsAgain) {
    test::TestEngine t;
    auto& a = createObject("gun").addComponent<WeaponAmmo>();
    a.Magazine = 0;
    a.bulletCount = 0;
    // With no bullets and no spares this call can only raise the flag, which would block
    // RechargeGun until magazines are added.
    a.BulletCounter();
    ASSERT_TRUE(a.magazineEmpty);
    a.AddMagazines(2);
    EXPECT_FALSE(a.magazineEmpty);
    // Of the two magazines added, one goes into the gun, which leaves 1 spare.
    a.RechargeGun();
    EXPECT_EQ(a.bulletCount, a.maximalBullet);
    EXPECT_EQ(a.Magazine, 1);

    // The flag is raised by hand while a spare is still there, so the result depends on the amount
    // added and not on the stock.
    a.magazineEmpty = true;
    a.AddMagazines(0);
    EXPECT_TRUE(a.magazineEmpty) << "nothing gained, nothing cleared";
}

TEST(WeaponAmmo, OperationsCanBeCalledByNameFromAnimationEvents) {
    test::TestEngine t;
    Object& o = createObject("gun");
    auto& a = o.addComponent<WeaponAmmo>();
    // The new gun starts with 10 bullets, so 9 proves that the named call reached BulletCounter
    // and spent exactly one.
    EXPECT_EQ(o.callOperation("BulletCounter"), 1);
    EXPECT_EQ(a.bulletCount, 9);
}

TEST(CountAmmo, ShowsBulletsAndSpareMagazinesOfTheLinkedMagazine) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Hud", R"({"objects": [
      {"id": "gun", "name": "Gun", "components": [{"type": "WeaponAmmo", "bulletCount": 12,
        "Magazine": 0}]},
      {"name": "Counter", "components": [{"type": "UiRect"}, {"type": "Label", "text": "-"},
        {"type": "CountAmmo"}]}]})"));
    auto* counter = findObject("Counter")->component<CountAmmo>();
    t.frames(3);
    EXPECT_EQ(counter->counterText()->text, "-") << "nothing linked: the text is left alone";
    // The link is set while the scene is running, and the text has to pick it up from then on with
    // no further call.
    counter->Ammo = findObject("Gun")->component<WeaponAmmo>();
    t.frames(3);
    EXPECT_EQ(counter->counterText()->text, "Ammo: 12 / 0");
    // The figures are changed straight on the magazine without telling the counter, so the new
    // text shows that it reads them again by itself.
    counter->Ammo->bulletCount = 7;
    counter->Ammo->Magazine = 3;
    t.frames(3);
    EXPECT_EQ(counter->counterText()->text, "Ammo: 7 / 3");
}

}  // namespace
}  // namespace rs
