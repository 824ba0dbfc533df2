// The way from the main menu into the run, and a purchase in the shop that the run's gun
// reads, through the game's own scenes and the embedded advertising service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/ui.h"
#include "core/weapon.h"
#include "engine/ads/AdService.h"
#include "engine/world/SceneSwitcher.h"
#include "gunplay/GunScript.h"
#include "gunplay/ThrownGrenade.h"
#include "run/GameController.h"
#include "store/Ads.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

std::vector<std::string> loadedNames() {
    std::vector<std::string> out;
    for (const auto& s : scenes::loaded()) out.push_back(s.name);
    return out;
}

// The game's own menu, loading screen, shop and run, on the game's assets folder.
struct Game {
    test::TestEngine t{test::TestEngineOptions{1, {}, true}};
    engine::AdServiceModule& service = *t.engine().module<engine::AdServiceModule>();

    Game() {
        service.settings().fillRate = 1;
        service.settings().latencySeconds = 0.5f;
        service.settings().interstitialSeconds = 3;
        service.settings().rewardedSeconds = 4;
    }
    void startFirstScene() {
        std::string error;
        const auto& build = t.engine().scenes().buildList();
        ASSERT_FALSE(build.empty());
        ASSERT_EQ(build.front(), "Main");
        ASSERT_TRUE(t.engine().scenes().loadNow(build.front(), error)) << error;
    }
    void click(const char* button) { ASSERT_TRUE(t.engine().clickButton(button)) << button; }
    // From the start button to the run, with the interstitial when one is ready.
    void startRun() {
        click("StartButton");
        t.seconds(3.2);  // the interstitial, if any
        t.seconds(1);    // the cover's fade, then the loading screen
        ASSERT_EQ(loadedNames(), std::vector<std::string>{"LoadScene"});
        t.seconds(1);  // half a second, the background load, the run's start hook
    }
};

TEST(MenuScenario, StartGoesThroughTheInterstitialAndTheLoadingScreenIntoTheRun) {
    Game g;
    g.startFirstScene();
    g.t.seconds(1);
    ASSERT_TRUE(Ads::instance);
    ASSERT_TRUE(Ads::instance->interstitial->isLoaded());
    EXPECT_EQ(g.service.bannerStrips().size(), 1u);
    g.click("StartButton");
    EXPECT_TRUE(g.service.overlay());
    g.t.seconds(3.2);
    EXPECT_FALSE(g.service.overlay());
    float alpha = Ads::instance->m_background->color.a;
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 1);
    g.t.seconds(1);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"LoadScene"});
    EXPECT_TRUE(g.t.logged("LoadScene"));
    g.t.seconds(1);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"GameFPS"});
    EXPECT_TRUE(GameController::instance);
    EXPECT_TRUE(Ads::instance);  // kept across every load
    EXPECT_EQ(g.service.bannerStrips().size(), 1u);
}

TEST(MenuScenario, StockBoughtInTheShopIsWhatTheNextRunsWeaponLoadsFrom) {
    struct Case {
        const char* button;
        weapon w;
    } cases[] = {{"BuyTommy", weapon::Tommy}, {"BuyGrenade", weapon::Grenade}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Game g;
        g.startFirstScene();
        g.t.seconds(1);
        g.click("ShopButton");
        g.t.frames(2);
        ASSERT_EQ(loadedNames(), std::vector<std::string>{"Shop"});
        g.click(c.button);
        g.t.seconds(4.2);
        int bought = prefs::get(weaponName(c.w), -1);
        EXPECT_GT(bought, 0);
        g.click("ShopCloseButton");
        g.t.frames(2);
        ASSERT_EQ(loadedNames(), std::vector<std::string>{"Main"});
        g.t.seconds(1);  // the new menu's manager loads its own interstitial
        g.startRun();
        ASSERT_EQ(loadedNames(), std::vector<std::string>{"GameFPS"});
        ASSERT_TRUE(GameController::instance);
        GameController::instance->OnClickSelectedWeapon(c.w, true);
        g.t.frames(2);
        if (c.w == weapon::Grenade) {
            ThrownGrenade* thrower = findComponent<ThrownGrenade>();
            ASSERT_TRUE(thrower);
            EXPECT_EQ(thrower->CountGrenade, bought);
            EXPECT_EQ(prefs::get("Grenade", -1), bought) << "holding grenades spends none";
            continue;
        }
        GunScript* tommy = nullptr;
        for (GunScript* gun : findComponents<GunScript>())
            if (gun->m_nameWeapon == weapon::Tommy) tommy = gun;
        ASSERT_TRUE(tommy);
        int magazine = tommy->amountOfBulletsPerLoad;
        ASSERT_GT(bought, magazine);
        EXPECT_EQ(tommy->bulletsInTheGun, magazine);
        EXPECT_EQ(tommy->bulletsIHave, bought - magazine);
        EXPECT_EQ(prefs::get("Tommy", -1), bought - magazine);
    }
}

TEST(MenuScenario, TheShopStartedDirectlyShowsTheStoredStockThroughItsOwnStockHolder) {
    Game g;
    prefs::set("Tommy", 12);
    std::string error;
    ASSERT_TRUE(g.t.engine().scenes().loadNow("Shop", error)) << error;
    g.t.frames(1);
    ASSERT_TRUE(Ads::instance);
    EXPECT_FALSE(Ads::instance->advertising) << "stock only: no advertisements of its own";
    Label* count = findObject("Shop")->find("Items/Tommy/Count")->component<Label>();
    EXPECT_EQ(count->text, " 12");
    g.click("BuyTommy");
    g.t.seconds(5);
    EXPECT_EQ(count->text, " 12") << "no rewarded advertisement, no purchase";
    EXPECT_EQ(prefs::get("Tommy", -1), 12);
}

}  // namespace
}  // namespace rs
