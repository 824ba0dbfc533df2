// The minimap's view: drawn where its fields place it, centred on the main camera with a dot
// per live icon, and only while its map root is active.
#include "minimap/MiniMapView.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "engine/ui/Ui.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

const std::optional<gui::MapView>& drawnMap(test::TestEngine& t) {
    return t.engine().module<engine::UiModule>()->map();
}

TEST(MiniMapView, DrawsWhereItsFieldsPlaceItWhileTheMapRootIsActive) {
    test::TestEngine t;  // a 1280 x 720 screen
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [
      {"name": "Map", "id": "map"},
      {"name": "Eye", "tag": "MainCamera", "position": [3, 2, 5],
       "components": [{"type": "Camera"}]},
      {"name": "Foe", "position": [4, 0, 9],
       "components": [{"type": "MiniMapComponent", "iconSize": 8}]},
      {"name": "Minimap", "components": [{"type": "MiniMapView", "mapRoot": "map",
        "side": 200, "halfExtent": 45, "anchor": [1, 1], "pivot": [1, 1],
        "position": [-16, -86]}]}]})"));
    t.frames(1);
    ASSERT_TRUE(drawnMap(t));
    const gui::MapView& v = *drawnMap(t);
    // Top right, 16 pixels in from the edge and below the score and the pause button.
    EXPECT_EQ(v.rect, (Rect{1064, 86, 200, 200}));
    EXPECT_EQ(v.centre, (Vec3{3, 2, 5}));
    EXPECT_FLOAT_EQ(v.halfExtent, 45);
    ASSERT_EQ(v.icons.size(), 1u);
    EXPECT_EQ(v.icons[0].position, (Vec3{4, 0, 9}));
    EXPECT_FLOAT_EQ(v.icons[0].size, 8);

    Object* map = findObject("Map");
    map->setActive(false);
    t.frames(1);
    EXPECT_FALSE(drawnMap(t)) << "no map while its root is inactive";
    map->setActive(true);
    t.frames(1);
    EXPECT_TRUE(drawnMap(t));
}

TEST(MiniMapView, ASceneWithoutItsMapRootIsRefused) {
    test::TestEngine t;
    EXPECT_FALSE(t.loadSceneText("S", R"({"objects": [
      {"name": "Minimap", "components": [{"type": "MiniMapView"}]}]})"));
}

}  // namespace
}  // namespace rs
