// The first-person kit's movement component on the run player: the blood effect it spawns
// plays the guns' shared hit-marker sound.
#include "run/MovementKit.h"

#include <gtest/gtest.h>

#include "core/audio.h"
#include "core/scene.h"
#include "run/RunScene.h"

namespace rs {
namespace {

TEST(MovementKit, ABloodEffectFacesTheNormalLastsTwoSecondsAndPlaysTheHitMarker) {
    test::TestEngine t;
    test::writeRunAssets(t);
    test::RunScene s;
    // No level: nothing to shoot at, so the only blood is the kit's own.
    s.playerExtra = R"(, {"type": "MovementKit", "bloodEffect": "Blood"})";
    s.weapons = test::gunObject("pistol", "NewGun_semi") + R"(, {"id": "tommy", "name": "tommy"},
      {"id": "shoot", "name": "shoot"}, {"id": "gren", "name": "gren"},
      {"id": "bomb", "name": "bomb"}, {"id": "heli", "name": "heli"})";
    s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},)";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    t.frames(1);  // the pistol's start takes the shared hit-marker sound
    SoundSource* marker = findObject("pistol")->child("hitMarkerSound")->component<SoundSource>();
    marker->clipLength = 1;
    findObject("Player")->component<MovementKit>()->SpawnBloodEffect({1, 2, 3}, {1, 0, 0});
    Object* blood = findObject("Blood (copy)");
    ASSERT_TRUE(blood);
    EXPECT_NEAR(distance(blood->forward(), {1, 0, 0}), 0, 1e-4f);
    EXPECT_TRUE(marker->isPlaying());
    t.seconds(2.05);
    EXPECT_FALSE(findObject("Blood (copy)"));
}

}  // namespace
}  // namespace rs
