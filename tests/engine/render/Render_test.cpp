// Cameras, the screen, lights, shapes, the scene environment and debug lines.
#include <gtest/gtest.h>

#include "core/render.h"
#include "core/scene.h"
#include "engine/render/Render.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The tagged camera wins although it comes second in the scene. Switching off its object hands the
// role to the untagged one, and disabling that camera's component leaves none, which gives a null
// pointer.
TEST(Render, MainCameraIsTheTaggedOneElseTheFirstActive) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "Scope", "components": [{"type": "Camera", "fieldOfView": 8}]},
        {"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})"));
    EXPECT_EQ(&render::mainCamera()->object(), findObject("Eyes"));
    findObject("Eyes")->setActive(false);
    EXPECT_EQ(&render::mainCamera()->object(), findObject("Scope"));
    EXPECT_FLOAT_EQ(render::mainCamera()->fieldOfView, 8);
    findObject("Scope")->component<Camera>()->setEnabled(false);
    EXPECT_EQ(render::mainCamera(), nullptr);
}

// At (1, 2, 3), turned 90 degrees right, the camera looks along +x. With the near plane 0.5 ahead,
// the centre ray starts at x = 1 + 0.5 = 1.5.
TEST(Render, ViewportRaysLeaveTheNearPlaneThroughThePoint) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "Eyes", "position": [1, 2, 3],
        "rotation": [0, 90, 0], "components": [{"type": "Camera", "fieldOfView": 90,
        "nearClip": 0.5}]}]})"));
    // The pixel ray further down relies on this size.
    EXPECT_EQ(render::screenWidth(), 1280);
    EXPECT_EQ(render::screenHeight(), 720);
    Camera* cam = render::mainCamera();
    Ray centre = cam->rayThroughViewport({0.5f, 0.5f});
    expectNear(centre.direction, {1, 0, 0});  // turned 90 degrees right
    expectNear(centre.origin, {1.5f, 2, 3});
    // The top edge at 90 degrees of view is 45 degrees up.
    Ray top = cam->rayThroughViewport({0.5f, 1});
    expectNear(top.direction, Vec3{1, 1, 0}.normalized());
    // Pixel (640, 720) of 1280 x 720 is the viewport point (0.5, 1), so screen y counts from the
    // bottom and this must be the same ray as the top one.
    Ray pixel = cam->rayThroughScreen({640, 720});
    expectNear(pixel.direction, top.direction);
}

TEST(Render, EnvironmentComesFromTheSceneAndLeavesWithIt) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Night", R"({"environment": {"ambientIntensity": 0,
        "reflectionIntensity": 0.25}, "objects": [{"name": "Sun", "components": [
        {"type": "Light", "lightType": "Directional", "intensity": 0.5}]}]})"));
    EXPECT_FLOAT_EQ(render::environment().ambientIntensity, 0);
    EXPECT_FLOAT_EQ(render::environment().reflectionIntensity, 0.25f);
    // environment() gives access to the live settings, so this write changes what later readers
    // see until another scene is loaded.
    render::environment().ambientIntensity = 1;
    EXPECT_FLOAT_EQ(render::environment().ambientIntensity, 1) << "game code may write it";
    ASSERT_TRUE(t.loadSceneText("Plain", R"({"objects": []})"));
    // The new scene has no environment section, so the 0.25 of the scene before must give way to
    // the default of 1.
    EXPECT_FLOAT_EQ(render::environment().reflectionIntensity, 1);

    std::string error;
    // A wrong type makes the load fail, and the error names the scene's file, the path to the
    // value and what was expected there.
    EXPECT_FALSE(t.loadSceneText("Bad", R"({"environment": {"ambientIntensity": "dark"},
        "objects": []})",
                                 &error));
    EXPECT_NE(error.find("Bad.json: /environment/ambientIntensity: expected a number"),
              std::string::npos)
        << error;
}

// In the data "type" already names the component, so the kind of light is read from "lightType".
// The enum values are given by name, and "enabled" applies to the component itself.
TEST(Render, LightsAndShapesLoadFromSceneData) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [
        {"name": "Torch", "components": [{"type": "Light", "lightType": "Spot", "intensity": 2,
         "range": 15, "color": [1, 0.9, 0.8]}]},
        {"name": "Body", "components": [{"type": "ShapeRenderer", "shape": "Capsule",
         "enabled": false}]}]})"));
    Light* torch = findObject("Torch")->component<Light>();
    EXPECT_EQ(torch->type, LightType::Spot);
    EXPECT_FLOAT_EQ(torch->intensity, 2);
    EXPECT_FLOAT_EQ(torch->range, 15);
    ShapeRenderer* body = findObject("Body")->component<ShapeRenderer>();
    EXPECT_EQ(body->shape, Shape::Capsule);
    EXPECT_FALSE(body->enabled());
}

TEST(Render, DebugLinesLastOneFrame) {
    test::TestEngine t;
    auto* render = t.engine().module<engine::RenderModule>();
    // The free function reaches the running engine's render module, so an engine must exist before
    // the call. The line is listed at once, and the next frame clears it.
    debug::line({0, 0, 0}, {0, 0, 5}, {0, 1, 0, 1});
    ASSERT_EQ(render->lines().size(), 1u);
    EXPECT_EQ(render->lines()[0].to, (Vec3{0, 0, 5}));
    t.frames(1);
    EXPECT_TRUE(render->lines().empty());
}

}  // namespace
}  // namespace rs
