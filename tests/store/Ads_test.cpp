// The weapon stock held by Ads, on a real preference store.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/scene.h"
#include "engine/PrefsStore.h"
#include "store/Ads.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr const char* kScene = R"({"objects": [{"name": "Ads", "components": [{"type": "Ads"}]}]})";

TEST(AdsStock, FirstLaunchCreatesTheFiveLimitedKeysAtZero) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Main", kScene));
    ASSERT_TRUE(Ads::instance);
    for (const char* key : {"Tommy", "ShootGun", "Bomber", "Helicoper", "Grenade"}) {
        EXPECT_TRUE(prefs::has(key)) << key;
        EXPECT_EQ(prefs::get(key, -1), 0) << key;
    }
    EXPECT_FALSE(prefs::has("NewGun_semi"));
    EXPECT_EQ(Ads::instance->CheckWeapon(weapon::NewGun_semi), 0);
}

TEST(AdsStock, ALaterAdsKeepsStoredValuesAndTakesOverTheInstance) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Main", kScene));
    Ads* first = Ads::instance.get();
    first->PreferenceSetup("Tommy", 30);
    first->PreferenceSetup("Grenade", -3);  // no validation: what is stored comes back
    Object& second = createObject("Second");
    Ads& ads2 = second.addComponent<Ads>();
    EXPECT_EQ(Ads::instance.get(), &ads2);
    EXPECT_EQ(ads2.CheckWeapon(weapon::Tommy), 30);
    EXPECT_EQ(ads2.CheckWeapon(weapon::Grenade), -3);
    ads2.PreferenceSetup("Tommy");  // exists: unchanged
    EXPECT_EQ(ads2.CheckWeapon(weapon::Tommy), 30);
}

TEST(AdsStock, TheStockIsARealRowThatOutlivesTheRun) {
    test::TempDir dir;
    auto file = dir.path() / "prefs.db";
    {
        test::TestEngine t(1, file);
        ASSERT_TRUE(t.loadSceneText("Main", kScene));
        Ads::instance->PreferenceSetup("ShootGun", 12);
    }
    auto store = engine::PrefsStore::open(file, [](std::string_view) {});
    EXPECT_EQ(store->get("ShootGun", -1), 12);
    EXPECT_EQ(store->get("Bomber", -1), 0);
}

TEST(AdsStock, TheInstanceReadsEmptyOnceItsObjectIsGone) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Main", kScene));
    destroyNow(*findObject("Ads"));
    EXPECT_FALSE(Ads::instance);
}

}  // namespace
}  // namespace rs
