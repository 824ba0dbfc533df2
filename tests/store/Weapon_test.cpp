// A shop item: its labels, purchases paid by rewarded advertisements, and a reward that
// arrives after the shop has been left.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "core/prefs.h"
#include "core/scene.h"
#include "store/Ads.h"
#include "store/MenuScene.h"
#include "store/ShopController.h"
#include "store/Weapon.h"

namespace rs {
namespace {

// The path is relative to the Shop object, which must be loaded.
std::string labelText(const char* path) {
    return findObject("Shop")->find(path)->component<Label>()->text;
}

Weapon& item(const char* name) {
    return *findObject(name)->component<Weapon>();
}

// Another game on the same store buys `amount` more of `key`, through a connection of its own.
void buyInAnotherGame(const std::filesystem::path& store, const char* key, int amount) {
    sqlite3* db = nullptr;
    // A separate connection goes past the running engine's store object, as another process would,
    // so any value the game had remembered would now be out of date.
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // Waits up to 5 s for a lock held by the engine's connection instead of failing at once with a
    // busy error.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    // The addition happens inside one statement, so no other writer can slip in between reading
    // and writing. It changes existing rows only: a missing key still ends in SQLITE_DONE with
    // nothing added.
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE prefs SET value = value + ?2 WHERE key = ?1", -1, &st,
                                 nullptr),
              SQLITE_OK);
    // SQLITE_STATIC makes no copy of the key, so the text must stay valid until the statement is
    // finalized.
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, amount);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Buys the item and lets the advertisement play to its end (4 s in the menu fixture).
void buyAndWatch(test::Menu& m, const char* name) {
    // Needs a rewarded advertisement already loaded; without one the call adds nothing and the
    // wait simply passes.
    item(name).OnClickBuy();
    m.t.seconds(4.1);
}

TEST(ShopItem, ShowsItsPriceAndStockAndAddsThePriceWhenTheRewardArrives) {
    test::Menu m;
    ASSERT_TRUE(m.openShop());
    EXPECT_EQ(labelText("Tommy/Amount"), "Amount :50");
    EXPECT_EQ(labelText("Tommy/Count"), " 0");
    EXPECT_EQ(labelText("Tommy/Name"), "Tommy Gun");
    EXPECT_TRUE(m.t.logged("Ads.instance.CheckWeapon(m_nameWeapon): 0UnitPrice: 50"));
    ASSERT_TRUE(m.t.engine().clickButton("BuyTommy"));
    m.t.seconds(3.9);
    EXPECT_EQ(prefs::get("Tommy", -1), 0);  // nothing counts before the reward
    m.t.seconds(0.2);
    EXPECT_EQ(labelText("Tommy/Count"), " 50");
    EXPECT_EQ(prefs::get("Tommy", -1), 50);
    EXPECT_EQ(item("Tommy").Count, 50);
    EXPECT_TRUE(m.t.logged("Name: Tommy buy complete 50"));
}

TEST(ShopItem, TwoPurchasesInARowAddThePriceTwiceAndTheGrenadeStockRises) {
    test::Menu m;
    prefs::set("Grenade", 4);
    ASSERT_TRUE(m.openShop());
    EXPECT_EQ(labelText("Grenade/Count"), " 4");
    buyAndWatch(m, "Grenade");
    // Longer than the 0.5 s latency; a second purchase made sooner would find nothing loaded and
    // be lost.
    m.t.seconds(0.6);  // the next rewarded advertisement loads
    buyAndWatch(m, "Grenade");
    // The stored 4 plus two purchases of 3 each.
    EXPECT_EQ(prefs::get("Grenade", -1), 10);
    EXPECT_EQ(labelText("Grenade/Count"), " 10");
    EXPECT_EQ(labelText("Tommy/Count"), " 0");
}

// A negative stock counts as 0 before the price is added, so -1 becomes 50 and not 49. At the
// other end the sum stops at INT_MAX: INT_MAX - 10 plus 50 would overflow an int.
TEST(ShopItem, ANegativeStoredStockShowsAsZeroAndAStockAtTheLimitStaysThere) {
    struct Case {
        const char* name;
        int stored;
        const char* shown;
        int afterPurchase;
    } cases[] = {{"the lowest integer", INT_MIN, " 0", 50},
                 {"minus one", -1, " 0", 50},
                 {"the largest integer", INT_MAX, " 2147483647", INT_MAX},
                 {"just below it", INT_MAX - 10, " 2147483637", INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Menu m;
        // Stored before the shop opens; the manager's own key setup leaves an existing row alone.
        prefs::set("Tommy", c.stored);
        ASSERT_TRUE(m.openShop());
        EXPECT_EQ(labelText("Tommy/Count"), c.shown);
        EXPECT_EQ(prefs::get("Tommy", -1), c.stored) << "the store returns what it holds";
        buyAndWatch(m, "Tommy");
        EXPECT_EQ(prefs::get("Tommy", -1), c.afterPurchase);
        EXPECT_EQ(item("Tommy").Count, c.afterPurchase);
        int warnings = 0;
        for (auto& l : m.t.engine().log().lines())
            warnings += l.text.find("stock of Tommy is") != std::string::npos;
        // One warning for a negative stock across opening and purchase together, and none for the
        // large values.
        EXPECT_EQ(warnings, c.stored < 0 ? 1 : 0);
    }
}

TEST(ShopItem, APurchaseAddsToTheStoredStockNotToTheCountShownBefore) {
    test::Menu m;
    prefs::set("Tommy", 7);
    ASSERT_TRUE(m.openShop());
    EXPECT_EQ(labelText("Tommy/Count"), " 7");
    item("Tommy").OnClickBuy();
    m.t.seconds(1);
    buyInAnotherGame(m.t.dir() / "prefs.db", "Tommy", 100);  // while the advertisement plays
    m.t.seconds(3.1);
    // 7 at opening, 100 from the other game and 50 from this purchase. Adding to the 7 on the
    // label would give 57 and wipe out the other game's purchase.
    EXPECT_EQ(prefs::get("Tommy", -1), 157) << "both purchases are kept";
    EXPECT_EQ(labelText("Tommy/Count"), " 157");
    EXPECT_EQ(item("Tommy").Count, 157);
    EXPECT_TRUE(m.t.logged("Name: Tommy buy complete 157"));
}

TEST(ShopItem, NothingIsAddedWithoutALoadedAdvertisementOrWhenItIsClosedEarly) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "closed early" : "nothing loaded");
        test::Menu m(loaded ? 1.0f : 0.0f);
        ASSERT_TRUE(m.openShop());
        item("Tommy").OnClickBuy();
        m.t.seconds(1);
        // The result is ignored because with nothing loaded there is no overlay to close.
        m.service.closeOverlay();
        m.t.seconds(5);
        EXPECT_EQ(prefs::get("Tommy", -1), 0);
        EXPECT_EQ(labelText("Tommy/Count"), " 0");
        EXPECT_EQ(item("Tommy").Count, 0);
    }
}

// The reward is added to the store, 7 + 50 = 57, although the item that asked for it is destroyed.
// Whatever the callback does to labels must therefore first check that the item still exists.
TEST(ShopItem, ARewardArrivingAfterTheShopWasLeftStillAddsTheStockAndTouchesNoGoneItem) {
    test::Menu m;
    prefs::set("Tommy", 7);
    ASSERT_TRUE(m.openShop());
    item("Tommy").OnClickBuy();
    m.t.seconds(1);
    scenes::load("LoadScene");  // the shop goes while the advertisement still plays
    m.t.frames(1);
    ASSERT_FALSE(findObject("Shop"));
    m.t.seconds(4);
    EXPECT_EQ(prefs::get("Tommy", -1), 57);
    EXPECT_TRUE(m.t.logged("Name: Tommy buy complete 57"));
}

TEST(ShopItem, ALateRewardRefreshesTheShopOfALaterVisit) {
    test::Menu m;
    ASSERT_TRUE(m.openShop());
    item("Tommy").OnClickBuy();
    m.t.seconds(1);
    scenes::load("Shop");  // a new visit while the first one's advertisement plays
    m.t.frames(2);
    // Still 0, as the first visit's advertisement has about 3 s to go.
    EXPECT_EQ(labelText("Tommy/Count"), " 0");
    m.t.seconds(4);
    EXPECT_EQ(prefs::get("Tommy", -1), 50);
    // The label belongs to a new item that never asked for a purchase, so the reward has to find
    // the item now on show and not the one that started it.
    EXPECT_EQ(labelText("Tommy/Count"), " 50");
}

}  // namespace
}  // namespace rs
