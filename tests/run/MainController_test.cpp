// The main menu's buttons, through their scene listeners.
#include <gtest/gtest.h>

#include "core/scene.h"
#include "store/Ads.h"
#include "store/MenuScene.h"

namespace rs {
namespace {

// Clicks the menu's buttons by name and follows each one to its scene change or quit, with the
// interstitial's overlay delaying Start and Close but not Shop.
TEST(MainMenu, StartShowsTheInterstitialAndTheRunIsOnItsWayWhenItCloses) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    ASSERT_TRUE(m.t.engine().clickButton("StartButton"));
    EXPECT_TRUE(m.service.overlay());
    EXPECT_FALSE(Ads::quitGame);
    m.t.seconds(4.1);
    EXPECT_TRUE(test::sceneLoaded("LoadScene"));
}

TEST(MainMenu, CloseSetsTheQuitFlagAndQuitsOnceTheInterstitialCloses) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    ASSERT_TRUE(m.t.engine().clickButton("CloseButton"));
    EXPECT_TRUE(Ads::quitGame);
    // The overlay is still open after 2 s and has closed by 3.1 s, so the quit has to wait for it.
    m.t.seconds(2);
    EXPECT_FALSE(m.t.engine().quitRequested());
    m.t.seconds(1.1);
    EXPECT_TRUE(m.t.engine().quitRequested());
    EXPECT_TRUE(test::sceneLoaded("Main"));
}

TEST(MainMenu, ShopReplacesTheMenuAtOnceWithoutAnAdvertisement) {
    test::Menu m;
    ASSERT_TRUE(m.load());
    m.t.seconds(1);
    ASSERT_TRUE(m.t.engine().clickButton("ShopButton"));
    m.t.frames(1);
    EXPECT_TRUE(test::sceneLoaded("Shop"));
    // The shop takes the menu's place, whereas the loading screen is added beside it.
    EXPECT_FALSE(test::sceneLoaded("Main"));
    EXPECT_FALSE(m.service.overlay());
}

}  // namespace
}  // namespace rs
