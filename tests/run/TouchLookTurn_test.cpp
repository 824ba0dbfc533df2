// The turn half of the touch look controller follows the drag half's yaw and pitch.
#include "run/TouchLookTurn.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "run/TouchLookDrag.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(TouchLookTurn, TurnsItsObjectToTheAccumulatedYawAndPitch) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [{"name": "Player", "components": [
      {"type": "TouchLookDrag"}, {"type": "TouchLookTurn"}]}]})"));
    Object* player = findObject("Player");
    t.frames(1);
    auto* drag = player->component<TouchLookDrag>();
    drag->yaw = 90;
    drag->pitch = 10;
    t.frames(1);
    Vec3 e = player->eulerAngles();
    EXPECT_NEAR(e.x, 10, 0.01f);
    EXPECT_NEAR(e.y, 90, 0.01f);
}

}  // namespace
}  // namespace rs
