// The minimap icon exists exactly while its component is live.
#include "minimap/MiniMapComponent.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

bool shown(const MiniMapComponent* icon) {
    const auto& all = MiniMapComponent::icons();
    return std::find(all.begin(), all.end(), icon) != all.end();
}

TEST(MiniMapComponent, AnIconIsListedWhileLiveAndGoneOnceDestroyed) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [
      {"name": "A", "components": [{"type": "MiniMapComponent"}]},
      {"name": "B", "active": false, "components": [{"type": "MiniMapComponent"}]}]})"));
    Object* a = findObject("A");
    MiniMapComponent* icon = a->component<MiniMapComponent>();
    EXPECT_TRUE(shown(icon));
    EXPECT_EQ(MiniMapComponent::icons().size(), 1u) << "an inactive object shows no icon";
    a->setActive(false);
    EXPECT_FALSE(shown(icon));
    a->setActive(true);
    EXPECT_TRUE(shown(icon));
    destroy(*icon);
    t.frames(1);
    EXPECT_TRUE(MiniMapComponent::icons().empty());
}

TEST(MiniMapComponent, AnUnloadedSceneLeavesNoIcon) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [
      {"name": "A", "components": [{"type": "MiniMapComponent"}]}]})"));
    ASSERT_TRUE(t.loadSceneText("Main", R"({"objects": []})"));
    EXPECT_TRUE(MiniMapComponent::icons().empty());
}

// A second engine in the same process (a table of runs in one test) must not draw the first
// engine's freed icons.
TEST(MiniMapComponent, AnEngineTornDownLeavesNoIcon) {
    {
        test::TestEngine t;
        ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [
          {"name": "A", "components": [{"type": "MiniMapComponent"}]}]})"));
        ASSERT_EQ(MiniMapComponent::icons().size(), 1u);
    }
    EXPECT_TRUE(MiniMapComponent::icons().empty());
}

}  // namespace
}  // namespace rs
