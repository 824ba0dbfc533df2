// The way from the main menu into the run, and a purchase in the shop that the run's gun
// reads, through the game's own scenes and the embedded advertising service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "core/weapon.h"
#include "engine/ads/AdService.h"
#include "engine/input/InputScript.h"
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

// The note of a skipped video on the card whose advertisement it was, for about two seconds;
// a watched one adds the stock and says nothing.
TEST(MenuScenario, ASkippedRewardedAdvertisementSaysSoOnItsCardForAMoment) {
    struct Case {
        const char* name;
        const char* events;  // the purchase at 1.1 s of the run, the 4 s video closed or not
        double shownAt, goneAt;
        bool note;
        int stock;
    } cases[] = {
        {"skipped after a second",
         R"({"at": 1.1, "click": "BuyTommy"}, {"at": 2.1, "click": "AdCloseButton"})", 3.0, 4.2,
         true, 0},
        {"watched", R"({"at": 1.1, "click": "BuyTommy"})", 5.3, 7.5, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.startFirstScene();
        g.t.seconds(1);
        g.click("ShopButton");
        g.t.frames(2);
        ASSERT_EQ(loadedNames(), std::vector<std::string>{"Shop"});
        Object* tommy = findObject("Shop")->find("Items/Tommy/Note");
        Object* shotgun = findObject("Shop")->find("Items/ShootGun/Note");
        ASSERT_TRUE(tommy && shotgun);
        EXPECT_FALSE(tommy->isActive()) << "no note before a purchase";
        std::string error;
        ASSERT_TRUE(
            g.t.playScript(std::string(R"({"events": [)") + c.events + "]}", "shop.json", error))
            << error;
        auto until = [&](double s) {
            while (unscaledTime() < s) g.t.frames(1);
        };
        until(c.shownAt);
        EXPECT_EQ(prefs::get("Tommy", -1), c.stock);
        EXPECT_EQ(tommy->isActive(), c.note);
        EXPECT_EQ(tommy->component<Label>()->text,
                  c.note ? "No reward: the video was skipped" : "");
        EXPECT_FALSE(shotgun->isActive()) << "only the card whose video it was";
        until(c.goneAt);
        EXPECT_FALSE(tommy->isActive()) << "gone after a moment";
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

int linesSaying(test::TestEngine& t, const std::string& text) {
    auto lines = t.engine().log().texts();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

void playScript(test::TestEngine& t, const std::string& events) {
    std::string error;
    ASSERT_TRUE(t.playScript(R"({"events": [)" + events + "]}", "taps.json", error)) << error;
}

// The first tap finds no interstitial yet and starts the fade; the second, a tenth of a second
// later, used to find one just loaded and show it, and its close loaded the loading screen a
// second time over the run.
TEST(MenuScenario, ADoubleTapOnStartLoadsTheRunOnce) {
    Game g;
    g.service.settings().latencySeconds = 1;
    g.startFirstScene();
    g.t.frames(1);
    Rect start = findObject("StartButton")->component<UiRect>()->screenRect();
    std::string at = "[" + std::to_string(start.x + start.width / 2) + ", " +
                     std::to_string(start.y + start.height / 2) + "]";
    playScript(g.t, R"({"at": 0.95, "pointerDown": )" + at + R"(}, {"at": 0.97, "pointerUp": )" +
                        at + R"(}, {"at": 1.05, "pointerDown": )" + at +
                        R"(}, {"at": 1.07, "pointerUp": )" + at + "}");
    g.t.seconds(1.1);
    EXPECT_FALSE(g.service.overlay());
    g.t.seconds(2.5);
    ASSERT_EQ(loadedNames(), std::vector<std::string>{"GameFPS"});
    Ref<GameController> run = GameController::instance;
    ASSERT_TRUE(run);
    g.t.seconds(5);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"GameFPS"});
    EXPECT_TRUE(run) << "the run was replaced";
    EXPECT_EQ(linesSaying(g.t, "LoadScene"), 1);
}

// Once one of start, shop and close is chosen the others do nothing, whether an interstitial
// shows or not. Start's interstitial is up from 1 s to 4 s.
TEST(MenuScenario, TheFirstChoiceOfTheMenuWins) {
    struct Case {
        const char* name;
        const char* events;
        const char* duringTheAd;  // the scene loaded at 3 s
        const char* settled;      // and at 8 s
        bool quits;
    } cases[] = {
        {"shop during the start's interstitial",
         R"({"at": 1.0, "click": "StartButton"}, {"at": 1.5, "click": "ShopButton"})", "Main",
         "GameFPS", false},
        {"close during the start's interstitial",
         R"({"at": 1.0, "click": "StartButton"}, {"at": 1.5, "click": "CloseButton"})", "Main",
         "GameFPS", false},
        {"start in the frame of shop",
         R"({"at": 1.0, "click": "ShopButton"}, {"at": 1.0, "click": "StartButton"})", "Shop",
         "Shop", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.startFirstScene();
        playScript(g.t, c.events);
        g.t.seconds(3);
        EXPECT_EQ(loadedNames(), std::vector<std::string>{c.duringTheAd});
        g.t.seconds(5);
        EXPECT_EQ(loadedNames(), std::vector<std::string>{c.settled});
        EXPECT_EQ(g.t.engine().quitRequested(), c.quits);
        EXPECT_LE(linesSaying(g.t, "LoadScene"), 1);
    }
}

}  // namespace
}  // namespace rs
