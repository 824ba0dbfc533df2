// The scope's three steps on "ZoomUp" and "ZoomDown", by exact angles, and every press seen in
// whatever frame it comes, physics tick or none.
#include "character/SniperZoom.h"

#include <gtest/gtest.h>

#include "core/render.h"
#include "core/scene.h"
#include "engine/input/VirtualInput.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

struct SniperZoomTest : ::testing::Test {
    test::TestEngine t;
    Camera* scope = nullptr;

    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText("Scope", R"({"objects": [
          {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
          {"id": "rifle", "name": "Rifle", "components": [
            {"type": "SniperZoom", "camSniper": "rifle/Scope"}],
           "children": [{"name": "Scope", "components": [
             {"type": "Camera", "fieldOfView": 8}]}]}]})"));
        t.frames(1);
        scope = findObject("Rifle")->find("Scope")->component<Camera>();
    }
    // Down for one frame (the one that sees the press), then up for another.
    void tap(bool up, bool down) {
        auto& in = t.engine().input();
        if (up) in.setButton("ZoomUp", true);
        if (down) in.setButton("ZoomDown", true);
        t.frames(1);
        in.setButton("ZoomUp", false);
        in.setButton("ZoomDown", false);
        t.frames(1);
    }
};

TEST_F(SniperZoomTest, StepsThroughTheThreeAnglesAndStopsAtEachEnd) {
    struct Step {
        const char* name;
        bool up, down;
        float fov;
    } steps[] = {
        {"in from the widest", true, false, 5},
        {"in to the narrowest", true, false, 1.5f},
        {"in at the narrowest", true, false, 1.5f},
        {"out from the narrowest", false, true, 5},
        {"out to the widest", false, true, 8},
        {"out at the widest", false, true, 8},
        {"in", true, false, 5},
        {"in and out at once: in first, then back", true, true, 5},
    };
    EXPECT_EQ(scope->fieldOfView, 8.0f);
    for (const Step& s : steps) {
        tap(s.up, s.down);
        EXPECT_EQ(scope->fieldOfView, s.fov) << s.name;
    }
}

TEST_F(SniperZoomTest, AnAngleThatIsNoneOfTheThreeIsNeverChanged) {
    scope->fieldOfView = 5.0001f;
    tap(true, false);
    tap(false, true);
    EXPECT_EQ(scope->fieldOfView, 5.0001f);
}

TEST_F(SniperZoomTest, APressIsSeenInEveryFrameWithOrWithoutAPhysicsTick) {
    for (int i = 0; i < 12; ++i) {
        tap(i % 2 == 0, i % 2 == 1);
        EXPECT_EQ(scope->fieldOfView, i % 2 == 0 ? 5.0f : 8.0f) << "press " << i;
        t.frames(5);  // seven frames a press: the next lands in the next of the six phases
    }
}

}  // namespace
}  // namespace rs
