// The shop screen: its refresh of the listed items and its way back to the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/prefs.h"
#include "core/scene.h"
#include "store/MenuScene.h"
#include "store/ShopController.h"

namespace rs {
namespace {

TEST(ShopScreen, RefreshesTheActiveItemsInHierarchyOrderAtItsStart) {
    test::Menu m;
    // Set before the menu loads: Ads keeps keys that already exist, so 12 and 9 survive its setup,
    // while Grenade is created at 0.
    prefs::set("Tommy", 12);
    prefs::set("Bomber", 9);
    ASSERT_TRUE(m.openShop());
    auto lines = m.t.engine().log().texts();
    auto setup = std::find(lines.begin(), lines.end(), "Setup");
    ASSERT_NE(setup, lines.end());
    // The distance counts the Setup line itself, so 3 guarantees that the two entries read below
    // exist.
    ASSERT_GE(lines.end() - setup, 3);
    EXPECT_EQ(setup[1], "Ads.instance.CheckWeapon(m_nameWeapon): 12UnitPrice: 50");
    // Grenade comes straight after Tommy although Bomber stands between them in the scene, because
    // inactive items are passed over.
    EXPECT_EQ(setup[2], "Ads.instance.CheckWeapon(m_nameWeapon): 0UnitPrice: 3");
    EXPECT_EQ(findObject("Shop")->find("Tommy/Count")->component<Label>()->text, " 12");
    // The inactive item is not listed.
    auto* bomber = findObject("Shop")->child("Bomber")->child("Count")->component<Label>();
    // A refresh would have put the stock of 9 in place of this text.
    EXPECT_EQ(bomber->text, "untouched");
    EXPECT_EQ(ShopController::instance.get(), findObject("Shop")->component<ShopController>());
}

TEST(ShopScreen, TheCloseButtonGoesBackToTheMainMenu) {
    test::Menu m;
    ASSERT_TRUE(m.openShop());
    ASSERT_TRUE(m.t.engine().clickButton("ShopCloseButton"));
    // The click only asks for the menu, and the scenes change in the next frame.
    m.t.frames(1);
    EXPECT_TRUE(test::sceneLoaded("Main"));
    EXPECT_FALSE(test::sceneLoaded("Shop"));
    EXPECT_FALSE(ShopController::instance);
}

}  // namespace
}  // namespace rs
