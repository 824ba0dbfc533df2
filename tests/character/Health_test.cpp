// The player's health: damage, the percentage text and the blood overlay's opacity, which is
// not clamped and is cleared once health is above 20 again; a dead player takes no more blows.
#include "character/Health.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/scene.h"
#include "core/ui.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

struct HealthTest : ::testing::Test {
    test::TestEngine t;
    Health* health = nullptr;
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("Hud", R"({"objects": [
          {"name": "Player", "components": [{"type": "Health", "textHealth": "Text",
            "Blood": "Blood"}]},
          {"name": "Text", "components": [{"type": "UiRect"}, {"type": "Label"}]},
          {"name": "Blood", "components": [{"type": "UiRect"}, {"type": "RawImage",
            "color": [1, 1, 1, 0]}]}]})"));
        // The scene gives the label no text and sets no health, so this frame lets the component
        // fill in both before a test reads them.
        t.frames(1);
        health = findObject("Player")->component<Health>();
    }
    float opacity() const { return health->Blood->color.a; }
};

TEST_F(HealthTest, StartShowsTheHealthAsAPercentage) {
    EXPECT_EQ(health->textHealth->text, "100%");
}

TEST_F(HealthTest, HitsAtOrBelowTwentyTintTheOverlayWithoutAClamp) {
    struct Case {
        int damage, health;
        float opacity;
    } cases[] = {{5, 95, 0.0f},  {80, 20, 0.2f},   {90, 10, 0.6f},
                 {100, 0, 1.0f}, {110, -10, 1.4f}, {85, 15, 0.4f}};
    for (const Case& c : cases) {
        // All cases share one player, so both values are put back: after the blow that leaves -10,
        // a dead player would ignore the next one.
        health->health = 100;
        health->Blood->color = Color{1, 1, 1, 0};
        health->SetDamage(c.damage);
        EXPECT_EQ(health->health, c.health);
        EXPECT_NEAR(opacity(), c.opacity, 1e-5f) << "health " << c.health;
        // Opacity is read straight after the blow, but the text only after some frames have run.
        t.seconds(0.05);
        EXPECT_EQ(health->textHealth->text, std::to_string(std::max(0, c.health)) + "%")
            << "a killing blow past 0 reads 0";
    }
}

TEST_F(HealthTest, ADeadPlayerTakesNoMoreBlows) {
    // 100 - 95 leaves 5, so the second blow still lands and gives -5. It has no origin, so the
    // count stays at 1.
    health->SetDamageFrom(95, {1, 0, 0});
    health->SetDamage(10);
    ASSERT_EQ(health->health, -5);
    ASSERT_EQ(health->lastBlow().count, 1);
    health->SetDamage(10);
    health->SetDamageFrom(10, {0, 0, 1});
    EXPECT_EQ(health->health, -5);
    EXPECT_EQ(health->lastBlow().count, 1) << "the hurt marker shows no blow after death";
    // 1 + 5 / 25, the tint of the last blow that landed.
    EXPECT_NEAR(opacity(), 1.2f, 1e-5f);
}

TEST_F(HealthTest, AFirstAidKitClearsTheOverlayAtTheNextPhysicsTick) {
    health->SetDamage(90);
    ASSERT_NEAR(opacity(), 0.6f, 1e-5f);
    t.seconds(0.1);
    EXPECT_NEAR(opacity(), 0.6f, 1e-5f) << "ticks alone never clear it at 10";
    // Writing the field calls no method, so the cleared overlay and new text must come from the
    // component's own updates.
    health->health = 100;
    t.seconds(0.05);
    EXPECT_EQ(opacity(), 0.0f);
    EXPECT_EQ(health->textHealth->text, "100%");
}

}  // namespace
}  // namespace rs
