// Free roam with two thumbs on the game's own map: the left finger walks the player forward
// while the right one turns the view, at the same time; a tap on the round Fire1 button fires.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/InputScript.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(FreeRoamTouch, TwoFingersWalkAndTurnAtOnce) {
    test::TestEngine t(test::TestEngineOptions{3, {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
    auto script = engine::InputScript::parse(R"({"events": [
        {"at": 0.5, "drag": {"from": [250, 200], "to": [250, 300], "seconds": 1.5}, "pointer": 1},
        {"at": 0.5, "drag": {"from": [700, 360], "to": [900, 360], "seconds": 1.5}, "pointer": 2}
    ]})",
                                             "touch.json", error);
    ASSERT_TRUE(script) << error;
    t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    t.frames(20);
    Object* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    Vec3 start = player->position();
    float yaw = player->rotation().eulerAngles().y;
    bool both = false;
    while (gameTime() < 1.9) {
        t.frames(1);
        both |= input::axis("Vertical") > 0.5f && input::axis("Mouse X") > 0;
    }
    EXPECT_TRUE(both) << "walking and looking on the same frames";
    Vec3 moved = player->position() - start;
    EXPECT_GT(std::hypot(moved.x, moved.z), 1.0f) << "the stick walks the player";
    float turned = std::fmod(player->rotation().eulerAngles().y - yaw + 360.0f, 360.0f);
    EXPECT_GT(turned, 5.0f) << "the drag on the right turned the view to the right";
    EXPECT_LT(turned, 180.0f);
}

}  // namespace
}  // namespace rs
