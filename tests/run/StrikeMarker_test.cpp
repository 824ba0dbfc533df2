// The hit marker: a strike lights the side of the screen it came from and the light fades out
// over its show time; a run enemy's strike reaches it.
#include "run/StrikeMarker.h"

#include <gtest/gtest.h>

#include <string>

#include "core/navigation.h"
#include "core/scene.h"
#include "core/ui.h"
#include "run/Enemy.h"
#include "run/PlayerController.h"
#include "run/RunScene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// The four sides of the marker, each an image that starts lit in the scene data.
const std::string kMarker = R"({"name": "Marker", "components": [{"type": "StrikeMarker",
    "ahead": "ahead", "right": "right", "behind": "behind", "left": "left",
    "showSeconds": 0.5}], "children": [
  {"id": "ahead", "name": "Ahead", "components": [{"type": "UiRect"}, {"type": "Image"}]},
  {"id": "right", "name": "Right", "components": [{"type": "UiRect"}, {"type": "Image"}]},
  {"id": "behind", "name": "Behind", "components": [{"type": "UiRect"}, {"type": "Image"}]},
  {"id": "left", "name": "Left", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},)";

std::string litSides() {
    std::string lit;
    for (const char* side : {"Ahead", "Right", "Behind", "Left"})
        if (findObject(side)) lit += std::string(lit.empty() ? "" : " ") + side;
    return lit;
}

TEST(StrikeMarker, LightsTheSideTheStrikeCameFromAndFadesOut) {
    struct Case {
        Vec3 from;
        const char* lit;
    } cases[] = {{{0.2f, 0, 1.4f}, "Ahead"},
                 {{1.4f, 0, 0.2f}, "Right"},
                 {{-0.3f, 0, -1.4f}, "Behind"},
                 {{-1.4f, 0, 0.3f}, "Left"}};
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [)" + kMarker + R"(
      {"name": "Player", "position": [0, 1, 0], "children": [{"name": "Eyes",
       "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
      {"name": "Striker"}]})"));
    t.frames(1);
    EXPECT_EQ(litSides(), "") << "dark until a strike";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit);
        Object* striker = findObject("Striker");
        striker->setPosition(c.from);
        StrikeMarker::strikeFrom(*striker);
        t.frames(1);
        EXPECT_EQ(litSides(), c.lit);
        float first = findObject(c.lit)->component<Image>()->color.a;
        t.seconds(0.25);
        EXPECT_LT(findObject(c.lit)->component<Image>()->color.a, first) << "it fades";
        t.seconds(0.3);
        EXPECT_EQ(litSides(), "") << "and is dark after its show time";
    }
}

// A run enemy that reaches the player from the left lights the left side as it strikes.
TEST(StrikeMarker, ARunEnemysStrikeLightsItsSide) {
    test::TestEngine t;
    test::writeRunAssets(t);
    test::RunScene s;
    s.extra = kMarker;
    s.levels = test::levelObject("L1", 0, 1);
    s.levelIds = R"("L1")";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    t.seconds(1.05);
    Enemy* enemy = findComponents<Enemy>().front();
    ASSERT_TRUE(enemy);
    destroyNow(*enemy->object().component<NavAgent>());
    enemy->object().setPosition(PlayerController::instance->object().position() +
                                Vec3{-1.2f, 0, 0.1f});
    t.frames(2);
    EXPECT_EQ(litSides(), "Left");
}

}  // namespace
}  // namespace rs
