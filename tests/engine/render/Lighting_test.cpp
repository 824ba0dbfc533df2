// What a frame is lit with: the scene's ambient and reflection intensities reach the
// renderer's settings and the report, and the first live directional light sets the rest.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "core/render.h"
#include "core/scene.h"
#include "engine/render/Lighting.h"
#include "engine/world/Report.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(Lighting, TheEnvironmentsIntensitiesScaleTheAmbientAndReflectiveTerms) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("Dusk", R"({"environment": {"ambientIntensity": 0.5,
        "reflectionIntensity": 0.25, "ambientColor": [0.2, 0.4, 0.8]}, "objects": [
        {"name": "Sun", "rotation": [90, 0, 0], "components": [
          {"type": "Light", "lightType": "Directional", "intensity": 2, "color": [1, 0.5, 0]}]}]})"));
    engine::SceneLighting lit = engine::sceneLighting(t.engine());
    EXPECT_NEAR(lit.ambient.x, 0.1f, 1e-5f);
    EXPECT_NEAR(lit.ambient.y, 0.2f, 1e-5f);
    EXPECT_NEAR(lit.ambient.z, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(lit.reflection, 0.25f);
    EXPECT_NEAR(lit.lightColor.x, 2, 1e-5f);
    EXPECT_NEAR(lit.lightColor.y, 1, 1e-5f);
    EXPECT_NEAR(lit.lightDir.y, -1, 1e-4f) << "the light's forward, pitched straight down";

    nlohmann::json env = engine::buildReport(t.engine(), 0.0)["environment"];
    EXPECT_FLOAT_EQ(env["ambientIntensity"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(env["reflectionIntensity"].get<float>(), 0.25f);

    // Night as the day and night switch makes it: no light, no ambient, no sheen, dark sky.
    engine::SceneLighting day = lit;
    findObject("Sun")->component<Light>()->setEnabled(false);
    render::environment().ambientIntensity = 0;
    render::environment().reflectionIntensity = 0;
    lit = engine::sceneLighting(t.engine());
    EXPECT_EQ(lit.ambient, Vec3{});
    EXPECT_EQ(lit.lightColor, Vec3{});
    EXPECT_EQ(lit.reflection, 0);
    EXPECT_LT(lit.sky.z, day.sky.z);
    env = engine::buildReport(t.engine(), 0.0)["environment"];
    EXPECT_EQ(env["ambientIntensity"].get<float>(), 0);
    EXPECT_EQ(env["reflectionIntensity"].get<float>(), 0);
}

// Ten point lights and a spot light far away: the spot light is always in, then the points
// nearest the eye fill the budget; a disabled light and one of zero intensity take no place.
TEST(Lighting, SpotLightsThenTheNearestPointLightsFillTheBudget) {
    test::TestEngine t;
    std::string objects = R"({"name": "Torch", "position": [0, 0, 500], "components": [
        {"type": "Light", "lightType": "Spot", "intensity": 2, "range": 20}]},
        {"name": "Off", "components": [{"type": "Light", "enabled": false, "lightType": "Point"}]},
        {"name": "Dark", "components": [{"type": "Light", "lightType": "Point", "intensity": 0}]})";
    for (int i = 9; i >= 0; --i)
        objects += R"(, {"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(i * 3) + R"(, 0, 0], "components": [
            {"type": "Light", "lightType": "Point", "range": 5}]})";
    ASSERT_TRUE(t.loadSceneText("Lamps", R"({"objects": [)" + objects + "]}"));

    engine::SceneLighting lit = engine::sceneLighting(t.engine(), {0, 0, 0});
    ASSERT_EQ(lit.locals.size(), static_cast<std::size_t>(engine::kMaxLocalLights));
    EXPECT_GT(lit.locals[0].cosOuter, -1) << "the spot light leads";
    for (int i = 1; i < engine::kMaxLocalLights; ++i)
        EXPECT_FLOAT_EQ(lit.locals[static_cast<std::size_t>(i)].position.x, (i - 1) * 3.0f)
            << "point lights by distance from the eye";

    lit = engine::sceneLighting(t.engine(), {27, 0, 0});
    EXPECT_FLOAT_EQ(lit.locals[1].position.x, 27) << "the ranking follows the eye";
}

// The window and the cone: full at the light, nothing at the range; inside the cone lit,
// past its edge dark, with a soft fade between.
TEST(Lighting, ALocalLightReachesWithinItsRangeAndItsCone) {
    engine::LocalLight point;
    point.range = 10;
    EXPECT_NEAR(engine::localLightReach(point, {0, 0, 0.001f}), 1, 1e-3f);
    float near = engine::localLightReach(point, {0, 0, 3});
    float far = engine::localLightReach(point, {0, 0, 7});
    EXPECT_GT(near, far);
    EXPECT_GT(far, 0);
    EXPECT_EQ(engine::localLightReach(point, {0, 0, 10}), 0);
    EXPECT_EQ(engine::localLightReach(point, {0, 12, 0}), 0);

    engine::LocalLight spot = point;
    spot.direction = {0, 0, 1};
    spot.cosOuter = std::cos(20 * kDegToRad);
    spot.cosInner = std::cos(16 * kDegToRad);
    EXPECT_FLOAT_EQ(engine::localLightReach(spot, {0, 0, 3}), near) << "on the axis";
    EXPECT_EQ(engine::localLightReach(spot, {3, 0, 3}), 0) << "45 degrees off the axis";
    EXPECT_EQ(engine::localLightReach(spot, {0, 0, -3}), 0) << "behind the light";
    float edge = engine::localLightReach(spot, {std::tan(18 * kDegToRad) * 3, 0, 3});
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, near);
}

}  // namespace
}  // namespace rs
