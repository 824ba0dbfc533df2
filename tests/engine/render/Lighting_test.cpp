// What a frame is lit with: the scene's ambient and reflection intensities reach the
// renderer's settings and the report, and the first live directional light sets the rest.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace rs
