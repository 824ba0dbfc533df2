// The weapon stock for a run started without the menu, and no second manager when the menu's
// manager came along.
#include "store/StockFallback.h"

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/scene.h"
#include "store/Ads.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// The scene holds no Ads component, so one that appears was made by StockFallback.
constexpr const char* kRun =
    R"({"objects": [{"name": "Stock", "components": [{"type": "StockFallback"}]}]})";

TEST(StockFallback, ARunStartedDirectlyMakesAStockHolderThatDiesWithTheRun) {
    test::TestEngine t;
    prefs::set("Tommy", 12);
    ASSERT_TRUE(t.loadSceneText("GameFPS", kRun));
    // No frame has run, so the stock is ready as soon as the load returns.
    ASSERT_TRUE(Ads::instance);
    // The manager is added to the fallback's own object and therefore shares its lifetime.
    EXPECT_EQ(&Ads::instance->object(), findObject("Stock"));
    EXPECT_EQ(Ads::instance->CheckWeapon(weapon::Tommy), 12);
    EXPECT_TRUE(prefs::has("Grenade")) << "the stock keys are made sure of";
    EXPECT_FALSE(Ads::instance->advertising) << "stock only: no advertisements of its own";
    ASSERT_TRUE(t.loadSceneText("Shop", R"({"objects": []})"));
    EXPECT_FALSE(Ads::instance) << "not kept across loads";
}

TEST(StockFallback, TheMenusManagerIsUsedAndNoSecondOneIsMade) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText(
        "Main", R"({"objects": [{"name": "Ads", "components": [{"type": "Ads"}]}]})"));
    Object* menuAds = findObject("Ads");
    // Done by hand because no frame runs in this test, and it is the start hook of Ads that would
    // keep the object.
    keepAcrossLoads(*menuAds);
    Ads* manager = Ads::instance.get();
    ASSERT_TRUE(t.loadSceneText("GameFPS", kRun));
    EXPECT_EQ(Ads::instance.get(), manager);
    // The instance alone would not reveal a spare manager, so the components are counted too.
    EXPECT_EQ(findComponents<Ads>(true).size(), 1u);
}

}  // namespace
}  // namespace rs
