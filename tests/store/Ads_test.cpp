// The weapon stock held by Ads, on a real preference store, and its advertising role on the
// embedded advertising service.
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/scene.h"
#include "engine/stores/PrefsStore.h"
#include "store/Ads.h"
#include "store/MenuScene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A scene with nothing but the manager, enough for the stock tests: they run no frame after
// loading it, so they see only what the component does during the load itself.
constexpr const char* kScene = R"({"objects": [{"name": "Ads", "components": [{"type": "Ads"}]}]})";

TEST(AdsStock, FirstLaunchCreatesTheFiveLimitedKeysAtZero) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Main", kScene));
    ASSERT_TRUE(Ads::instance);
    // The fallback of -1 tells a stored zero from a missing row, which a fallback of 0 would hide.
    for (const char* key : {"Tommy", "ShootGun", "Bomber", "Helicoper", "Grenade"}) {
        EXPECT_TRUE(prefs::has(key)) << key;
        EXPECT_EQ(prefs::get(key, -1), 0) << key;
    }
    // The unlimited weapon gets no row of its own, and asking for its stock gives 0 instead of
    // failing.
    EXPECT_FALSE(prefs::has("NewGun_semi"));
    EXPECT_EQ(Ads::instance->CheckWeapon(weapon::NewGun_semi), 0);
}

// PreferenceSetup with a value overwrites the row, while without one it only creates a missing
// row. That is why 30 is still there after the second manager has set up its keys and after the
// explicit call at the end.
TEST(AdsStock, ALaterAdsKeepsStoredValuesAndTakesOverTheInstance) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Main", kScene));
    Ads* first = Ads::instance.get();
    first->PreferenceSetup("Tommy", 30);
    first->PreferenceSetup("Grenade", -3);  // stored as given; counted as no stock
    Object& second = createObject("Second");
    Ads& ads2 = second.addComponent<Ads>();
    EXPECT_EQ(Ads::instance.get(), &ads2);
    EXPECT_EQ(ads2.CheckWeapon(weapon::Tommy), 30);
    EXPECT_EQ(prefs::get("Grenade", 0), -3);
    EXPECT_EQ(ads2.CheckWeapon(weapon::Grenade), 0);
    ads2.PreferenceSetup("Tommy");  // exists: unchanged
    EXPECT_EQ(ads2.CheckWeapon(weapon::Tommy), 30);
}

TEST(AdsStock, TheStockIsARealRowThatOutlivesTheRun) {
    test::TempDir dir;
    // The engine lives in the inner block so that it is gone before the same file is opened again.
    // What the second store reads has therefore come from disk, not from the memory of the first.
    auto file = dir.path() / "prefs.db";
    {
        test::TestEngine t(1, file);
        ASSERT_TRUE(t.loadSceneText("Main", kScene));
        Ads::instance->PreferenceSetup("ShootGun", 12);
    }
    auto store = engine::PrefsStore::open(file, [](std::string_view) {});
    EXPECT_EQ(store->get("ShootGun", -1), 12);
    // Bomber was never set here, so its 0 is the row made when the manager was created; a missing
    // row would give -1.
    EXPECT_EQ(store->get("Bomber", -1), 0);
}

// The instance is a handle that follows the object's life, so code holding on to it can test it
// instead of meeting a dangling pointer.
TEST(AdsStock, TheInstanceReadsEmptyOnceItsObjectIsGone) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Main", kScene));
    destroyNow(*findObject("Ads"));
    EXPECT_FALSE(Ads::instance);
}

// --- Advertising ---------------------------------------------------------------------------

float coverAlpha() {
    // Only valid while the menu scene is loaded: the cover goes with that scene, and the lookup is
    // dereferenced unchecked.
    return findObject("Cover")->component<Image>()->color.a;
}

TEST(AdsAdvertising, TheStartHookKeepsTheManagerAndRequestsBannerInterstitialAndRewarded) {
    test::Menu m;
    // The flag is static and outlives any one manager, so the start hook has to clear it;
    // otherwise the next press on start would quit the game.
    Ads::quitGame = true;  // left over from an earlier menu
    ASSERT_TRUE(m.load());
    // One frame runs the start hook. The requests now exist but have not been answered, since the
    // fixture's latency is half a second.
    m.t.frames(1);
    Ads& ads = *Ads::instance;
    EXPECT_FALSE(Ads::quitGame);
    ASSERT_TRUE(ads.banner && ads.interstitial && ads.rewarded);
    EXPECT_FALSE(ads.interstitial->isLoaded());
    m.t.seconds(0.5);
    EXPECT_TRUE(ads.interstitial->isLoaded());
    EXPECT_TRUE(ads.rewarded->isLoaded());
    EXPECT_EQ(m.service.bannerStrips().size(), 1u);
    EXPECT_TRUE(m.t.logged("Handle on Ad loaded"));
    scenes::load("LoadScene");
    m.t.frames(1);
    EXPECT_EQ(Ads::instance.get(), &ads);  // kept across the load
    EXPECT_FALSE(findObject("Cover"));     // the cover belongs to the menu
}

// The menu's two exits, with and without an interstitial to show first.
TEST(AdsAdvertising, StartAndCloseGoThroughTheInterstitialOrStraightOnWithoutOne) {
    // Each outcome is tried with fill 1, where the interstitial plays its 3 s first, and with fill
    // 0, where the request fails and the outcome begins at once.
    struct Case {
        bool quit;
        float fill;
        double before;  // seconds from the press until the outcome begins
    };
    for (Case c : {Case{false, 1, 3}, Case{false, 0, 0}, Case{true, 1, 3}, Case{true, 0, 0}}) {
        SCOPED_TRACE(std::string(c.quit ? "close" : "start") + (c.fill ? " with" : " without") +
                     " an interstitial");
        test::Menu m(c.fill);
        ASSERT_TRUE(m.load());
        m.t.seconds(1);
        EXPECT_EQ(m.t.logged("On Ad Failed To Load"), c.fill == 0);
        // Set after the load and its first frames, because the start hook would reset it to false.
        if (c.quit) Ads::quitGame = true;
        Ads::instance->ShowInterstitial();
        EXPECT_EQ(static_cast<bool>(m.service.overlay()), c.fill == 1);
        if (c.before > 0) {
            // Brackets the end of the 3 s interstitial: at 2.95 s it is still up and nothing has
            // begun, at 3.05 s it is gone.
            m.t.seconds(c.before - 0.05);
            EXPECT_TRUE(m.service.overlay());
            EXPECT_FALSE(m.t.engine().quitRequested());
            EXPECT_FLOAT_EQ(coverAlpha(), 0);
            m.t.seconds(0.1);
            EXPECT_FALSE(m.service.overlay());
        } else {
            m.t.frames(1);
        }
        if (c.quit) {
            EXPECT_TRUE(m.t.engine().quitRequested());
            continue;
        }
        // The fade is sampled about 0.55 s in, where the cover is partly opaque and the menu still
        // loaded, and again 0.3 s later, when the loading scene has replaced the menu.
        m.t.seconds(0.5);
        EXPECT_GT(coverAlpha(), 0);
        EXPECT_LT(coverAlpha(), 1);
        EXPECT_TRUE(test::sceneLoaded("Main"));
        m.t.seconds(0.3);
        EXPECT_TRUE(test::sceneLoaded("LoadScene"));
        EXPECT_FALSE(test::sceneLoaded("Main"));
        EXPECT_FALSE(m.t.engine().quitRequested());
    }
}

// An interstitial is good for one showing. The second press comes 0.2 s into the fade started by
// the first, and must neither open an overlay nor set the fade back, so the alpha has to keep
// rising from the value noted.
TEST(AdsAdvertising, ASecondStartServedByTheSameManagerSkipsTheUsedUpInterstitial) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    Ads::instance->ShowInterstitial();
    m.t.seconds(3.2);
    ASSERT_FALSE(m.service.overlay());
    ASSERT_TRUE(test::sceneLoaded("Main"));
    float fading = coverAlpha();
    Ads::instance->ShowInterstitial();
    EXPECT_FALSE(m.service.overlay());
    m.t.frames(1);
    EXPECT_GT(coverAlpha(), fading);
    m.t.seconds(1);
    ASSERT_TRUE(test::sceneLoaded("LoadScene"));

    // Kept, but its cover went with the menu: it goes to the loading scene without a fade.
    m.t.seconds(10);
    EXPECT_FALSE(Ads::instance->interstitial->isLoaded());  // never requested again
    // Any scene without the cover will do here; the manager itself has survived both loads.
    scenes::load("Shop");
    m.t.frames(1);
    Ads::instance->ShowInterstitial();
    m.t.frames(1);
    EXPECT_TRUE(test::sceneLoaded("LoadScene"));
}

// The reward falls at 4 s, so the callback count is read at 3.9 s and 4.1 s. By then a fresh
// advertisement object has replaced the used one, and it needs another half second to load.
TEST(AdsAdvertising, ARewardRunsTheCallbackOnceAndANewRewardedAdvertisementIsRequested) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    int runs = 0;
    // Kept for comparison only; the object it points to is replaced once the reward has arrived.
    auto* first = Ads::instance->rewarded.get();
    Ads::instance->showRewardAds([&] { ++runs; });
    m.t.seconds(3.9);
    EXPECT_EQ(runs, 0);
    m.t.seconds(0.2);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(Ads::instance->rewarded.get(), first);
    m.t.seconds(0.5);
    EXPECT_TRUE(Ads::instance->rewarded->isLoaded());
    EXPECT_TRUE(Ads::instance->callBack);  // kept, but only a shown advertisement runs it
    m.t.seconds(10);
    EXPECT_EQ(runs, 1);
}

// With fill 0 the callback is not even stored, so no later advertisement could run it by mistake.
TEST(AdsAdvertising, APurchaseWithoutALoadedRewardedAdvertisementDoesNothing) {
    test::Menu m(0);
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    bool ran = false;
    Ads::instance->showRewardAds([&] { ran = true; });
    EXPECT_FALSE(Ads::instance->callBack);
    m.t.seconds(10);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(m.service.overlay());
}

TEST(AdsAdvertising, ARewardedAdvertisementClosedEarlyRunsNoCallbackAndIsRequestedAgain) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    bool ran = false;
    auto* first = Ads::instance->rewarded.get();
    Ads::instance->showRewardAds([&] { ran = true; });
    m.t.seconds(2);
    ASSERT_TRUE(m.service.closeOverlay());
    // The replacement is requested within a frame of the close, so the player can try again
    // without reopening the menu.
    m.t.frames(1);
    EXPECT_NE(Ads::instance->rewarded.get(), first);
    m.t.seconds(10);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(Ads::instance->rewarded->isLoaded());
}

TEST(AdsAdvertising, OnlyARewardedAdvertisementClosedBeforeItsRewardTellsOfTheSkip) {
    struct Case {
        const char* name;
        double closeAt;  // seconds into the 4 s countdown; 0: never closed by hand
        int earned, skipped;
    } cases[] = {
        {"closed early", 2, 0, 1},
        {"closed just before the end", 3.9, 0, 1},
        {"watched to the end", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Menu m;
        ASSERT_TRUE(m.load());
        m.t.seconds(1);
        int earned = 0, skipped = 0;
        Ads::instance->showRewardAds([&] { ++earned; }, [&] { ++skipped; });
        if (c.closeAt > 0) {
            m.t.seconds(c.closeAt);
            ASSERT_TRUE(m.service.closeOverlay());
        }
        // Long enough for the rest of the 4 s countdown and the 0.5 s the next request takes, so
        // the second showing below finds an advertisement loaded.
        m.t.seconds(5);
        EXPECT_EQ(earned, c.earned);
        EXPECT_EQ(skipped, c.skipped);
        // The next advertisement, watched, tells of no skip of the last one.
        Ads::instance->showRewardAds([&] { ++earned; });
        m.t.seconds(5);
        EXPECT_EQ(earned, c.earned + 1);
        EXPECT_EQ(skipped, c.skipped);
    }
}

TEST(AdsAdvertising, AStockOnlyManagerLeavesAdvertisingAloneAndDiesWithItsScene) {
    test::Menu m;
    ASSERT_TRUE(m.t.loadSceneText("GameFPS", R"({"objects": [{"name": "Run"}]})"));
    Ads& ads = findObject("Run")->addComponent<Ads>();
    // Must be set before the first frame, since the start hook is what requests the
    // advertisements, resets the quit flag and keeps the manager across loads.
    ads.advertising = false;
    Ads::quitGame = true;
    m.t.seconds(1);
    EXPECT_FALSE(ads.banner || ads.interstitial || ads.rewarded);
    EXPECT_TRUE(m.service.bannerStrips().empty());
    EXPECT_TRUE(Ads::quitGame);
    EXPECT_EQ(ads.CheckWeapon(weapon::Tommy), 0);
    scenes::load("LoadScene");
    m.t.frames(1);
    EXPECT_FALSE(Ads::instance);
    // The flag was left true on purpose by the stock-only manager, so it is put back for the tests
    // that follow in this process.
    Ads::quitGame = false;
}

TEST(AdsAdvertising, AManagerDestroyedWithAdvertisementsInFlightHearsNoMore) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    Ads::instance->showRewardAds([] { FAIL() << "a reward reached a destroyed manager"; });
    destroyNow(*findObject("Ads"));
    // Runs past the 4 s at which the reward would have come; the callback fails the test if it is
    // reached.
    m.t.seconds(5);
    EXPECT_FALSE(m.service.overlay());
}

}  // namespace
}  // namespace rs
