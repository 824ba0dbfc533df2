// The drag half of the touch look controller: finger drags outside the UI turn yaw and pitch;
// switched off it leaves them alone.
#include "run/TouchLookDrag.h"

#include <gtest/gtest.h>

#include "character/LookSettings.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "engine/input/VirtualInput.h"
#include "run/TouchLookTurn.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

class TouchLook : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [{"name": "Player",
          "rotation": [0, 30, 0], "components": [{"type": "TouchLookDrag", "sensitivity": 0.1},
          {"type": "TouchLookTurn"}]}]})"));
        player = findObject("Player");
        drag = player->component<TouchLookDrag>();
        t.frames(1);
    }
    void dragBy(Vec2 d) {
        t.engine().input().setPointer(true, at);
        t.frames(1);
        at = {at.x + d.x, at.y + d.y};
        t.engine().input().setPointer(true, at);
        t.frames(1);
        t.engine().input().setPointer(false, at);
        t.frames(1);
    }
    test::TestEngine t;
    Object* player = nullptr;
    TouchLookDrag* drag = nullptr;
    Vec2 at{600, 300};
};

TEST_F(TouchLook, StartsFromTheObjectsOwnHeading) {
    EXPECT_NEAR(drag->yaw, 30, 1e-3f);
    EXPECT_NEAR(drag->pitch, 0, 1e-3f);
}

TEST_F(TouchLook, DragsTurnTheObjectAndPitchIsClamped) {
    dragBy({100, 0});
    EXPECT_NEAR(drag->yaw, 40, 1e-3f);
    EXPECT_NEAR(player->eulerAngles().y, 40, 0.01f);
    dragBy({0, -200});
    EXPECT_NEAR(drag->pitch, 20, 1e-3f) << "dragging down looks down";
    dragBy({0, -2000});
    EXPECT_FLOAT_EQ(drag->pitch, drag->maxPitch);
}

TEST_F(TouchLook, SwitchedOffBothHalvesLeaveTheViewAlone) {
    drag->setEnabled(false);
    player->component<TouchLookTurn>()->setEnabled(false);
    player->setEulerAngles({0, 75, 0});
    dragBy({100, 50});
    EXPECT_NEAR(drag->yaw, 30, 1e-3f);
    EXPECT_NEAR(player->eulerAngles().y, 75, 0.01f);
}

// The pause panel's change turns the very next drag; a store changed behind the game's back (by
// another program, or by an earlier run) holds from the next scene on, not a stale value.
TEST_F(TouchLook, ThePanelsChangeTurnsAtOnceAndANewSceneReadsTheStore) {
    look::setSensitivityHundredths(200);
    look::setInverted(true);
    dragBy({100, 100});
    EXPECT_NEAR(drag->yaw, 50, 1e-3f);
    EXPECT_NEAR(drag->pitch, 20, 1e-3f) << "inverted, dragging up looks down";

    prefs::set("LookSensitivity", 50);
    prefs::set("InvertLook", 0);
    ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [{"name": "Player",
      "components": [{"type": "TouchLookDrag", "sensitivity": 0.1}]}]})"));
    drag = findObject("Player")->component<TouchLookDrag>();
    t.frames(1);
    dragBy({100, 100});
    EXPECT_NEAR(drag->yaw, 5, 1e-3f);
    EXPECT_NEAR(drag->pitch, -5, 1e-3f);
}

// Gyro aim turns the run's view too, at the stored sensitivity, and only while it is on.
TEST(TouchLookGyro, TurningThePhoneTurnsTheRunsViewOnlyWithGyroAimOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        test::TestEngineOptions o;
        o.gyroscope = true;
        test::TestEngine t(o);
        prefs::set("GyroAim", on ? 1 : 0);
        prefs::set("LookSensitivity", 150);
        ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [{"name": "Player",
          "components": [{"type": "TouchLookDrag"}]}]})"));
        t.frames(1);
        auto* drag = findObject("Player")->component<TouchLookDrag>();
        t.engine().input().setDeviceOrientation(50, 0, -30, 90);
        t.engine().input().setDeviceOrientation(40, 0, -34, 90);
        t.frames(1);
        EXPECT_NEAR(drag->yaw, on ? 15 : 0, 1e-3f);
        EXPECT_NEAR(drag->pitch, on ? -6 : 0, 1e-3f) << "the phone tipped back looks up";
    }
}

}  // namespace
}  // namespace rs
