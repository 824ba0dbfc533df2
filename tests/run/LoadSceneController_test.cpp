// The loading screen: half a second of scaled time, then the run loads beside it while the
// progress bar follows the load.
#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "store/MenuScene.h"

namespace rs {
namespace {

constexpr const char* kLoading = R"({"objects": [
  {"name": "Bar", "components": [{"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
  {"name": "Loader", "components": [{"type": "LoadSceneController", "progressBar": "Bar"}]}]})";

float fill() {
    return findObject("Bar")->component<Image>()->fillAmount();
}

TEST(LoadingScreen, LoadsTheRunBesideItselfHalfASecondAfterItStarts) {
    test::TestEngine t;
    t.writeAsset("scenes/GameFPS.json", R"({"objects": [{"name": "RunRoot"}]})");
    ASSERT_TRUE(t.loadSceneText("LoadScene", kLoading));
    t.frames(1);
    EXPECT_TRUE(t.logged("LoadScene"));
    EXPECT_FLOAT_EQ(fill(), 0);
    t.seconds(0.45);
    EXPECT_FALSE(test::sceneLoaded("GameFPS"));
    t.frames(3);  // the request goes out at 0.5 s after the start hook
    EXPECT_FALSE(test::sceneLoaded("GameFPS"));  // it joins a frame or more later
    EXPECT_LT(fill(), 1);
    t.frames(3);
    EXPECT_TRUE(test::sceneLoaded("GameFPS"));
    EXPECT_TRUE(test::sceneLoaded("LoadScene"));
    t.frames(1);
    EXPECT_FLOAT_EQ(fill(), 1);
}

TEST(LoadingScreen, NeverAdvancesWhileTheGameIsPaused) {
    test::TestEngine t;
    t.writeAsset("scenes/GameFPS.json", R"({"objects": [{"name": "RunRoot"}]})");
    ASSERT_TRUE(t.loadSceneText("LoadScene", kLoading));
    setTimeScale(0);
    t.seconds(5);
    EXPECT_TRUE(t.logged("LoadScene"));
    EXPECT_FALSE(test::sceneLoaded("GameFPS"));
    setTimeScale(1);
    t.seconds(0.6);
    EXPECT_TRUE(test::sceneLoaded("GameFPS"));
}

}  // namespace
}  // namespace rs
