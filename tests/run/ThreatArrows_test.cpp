// The off-screen arrows on a small scene: a player looking along +z, an arrow pool on the HUD
// and enemies placed round it. An arrow sits on the side the view turns the shorter way,
// lower for an enemy further round, bolder for a nearer one, and is gone once the enemy is in
// view or has fallen.
#include "run/ThreatArrows.h"

#include <gtest/gtest.h>

#include <string>

#include "core/render.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/ui.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// A 1 x 1 PNG, written under two names so each arrow's texture tells which way it points.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "position": [0, 1, 0], "children": [
    {"name": "Eyes", "tag": "MainCamera", "position": [0, 0.6, 0],
     "components": [{"type": "Camera"}]}]},
  {"name": "HUD", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                  "size": [0, 0]}],
   "children": [{"name": "Arrows", "components": [
     {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
     {"type": "ThreatArrows", "arrows": ["a0", "a1", "a2"], "leftTexture": "Arrows/left",
      "rightTexture": "Arrows/right"}],
     "children": [
       {"id": "a0", "name": "A0", "components": [{"type": "UiRect"}, {"type": "Image"}]},
       {"id": "a1", "name": "A1", "components": [{"type": "UiRect"}, {"type": "Image"}]},
       {"id": "a2", "name": "A2", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]},
  {"name": "Near", "tag": "Enemy", "position": [0, 0, 8]},
  {"name": "Far", "tag": "Enemy", "position": [0, 0, 20]}]})";

class ThreatArrowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"resources/Arrows/left.png", "resources/Arrows/right.png"})
            t.writeAsset(name, std::string_view(reinterpret_cast<const char*>(kPng), sizeof kPng));
        ASSERT_TRUE(t.loadSceneText("GameFPS", kScene));
        arrows = findObject("Arrows")->component<ThreatArrows>();
        ASSERT_TRUE(arrows);
    }
    // The enemy placed at `at` (feet), a frame later.
    void place(const char* enemy, Vec3 at) {
        findObject(enemy)->setPosition(at);
        t.frames(1);
    }
    // The arrow shown for the enemy, or none.
    Object* arrowFor(const char* enemy) {
        Object* e = findObject(enemy);
        for (std::size_t i = 0; i < arrows->arrows.size(); ++i)
            if (arrows->shownFor[i].get() == e) return arrows->arrows[i].get();
        return nullptr;
    }
    int shown() {
        int n = 0;
        for (const Ref<Object>& a : arrows->arrows) n += a->isActive();
        return n;
    }

    test::TestEngine t;
    ThreatArrows* arrows = nullptr;
};

TEST_F(ThreatArrowsTest, PointTheShorterWayToTurnAndSitLowerTheFurtherRoundTheEnemyIs) {
    struct Case {
        const char* name;
        Vec3 at;
        const char* texture;  // which way it points
        bool rightEdge;
        float lowestUp, highestUp;  // share of the screen height of the arrow's middle
    } cases[] = {
        {"left", {-10, 0, 2}, "Arrows/left", false, 0.42f, 0.5f},
        {"right", {10, 0, 2}, "Arrows/right", true, 0.42f, 0.5f},
        {"behind, a little to the right", {1, 0, -10}, "Arrows/right", true, 0.25f, 0.28f},
        {"behind, a little to the left", {-1, 0, -10}, "Arrows/left", false, 0.25f, 0.28f},
    };
    findObject("Far")->setActive(false);
    float width = static_cast<float>(render::screenWidth());
    float height = static_cast<float>(render::screenHeight());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place("Near", c.at);
        Object* arrow = arrowFor("Near");
        ASSERT_TRUE(arrow);
        EXPECT_EQ(shown(), 1);
        Image* image = arrow->component<Image>();
        ASSERT_TRUE(image->texture);
        EXPECT_EQ(image->texture.data->path, c.texture);
        Rect r = arrow->component<UiRect>()->screenRect();
        if (c.rightEdge)
            EXPECT_GT(r.x + r.width, width - 40);
        else
            EXPECT_LT(r.x, 40);
        float up = (r.y + r.height / 2) / height;
        EXPECT_GE(up, c.lowestUp);
        EXPECT_LE(up, c.highestUp);
    }
}

TEST_F(ThreatArrowsTest, AnArrowGoesWhenItsEnemyComesIntoViewOrFalls) {
    findObject("Far")->setActive(false);
    place("Near", {-10, 0, 2});
    ASSERT_TRUE(arrowFor("Near"));
    place("Near", {-2, 0, 10});
    EXPECT_FALSE(arrowFor("Near")) << "in view: the enemy itself is on the screen";
    EXPECT_EQ(shown(), 0);
    place("Near", {10, 0, -3});
    ASSERT_TRUE(arrowFor("Near"));
    findObject("Near")->tag = tags::Untagged;  // a kill retags the enemy
    t.frames(1);
    EXPECT_EQ(shown(), 0);
}

TEST_F(ThreatArrowsTest, TheNearerOfTwoEnemiesOffScreenGetsTheBolderArrow) {
    place("Near", {-5, 0, -1});
    place("Far", {-20, 0, -4});
    Object* near = arrowFor("Near");
    Object* far = arrowFor("Far");
    ASSERT_TRUE(near && far);
    EXPECT_GT(near->component<Image>()->color.a, far->component<Image>()->color.a);
    EXPECT_GT(near->component<UiRect>()->size.x, far->component<UiRect>()->size.x);
}

}  // namespace
}  // namespace rs
