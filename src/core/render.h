#pragma once
// What the renderer needs from the scene, headless: cameras, lights, shapes with their
// enabled flag, the scene environment and one-frame debug lines. The presentation layer
// draws them; game code only reads and switches them.
#include <array>
#include <span>
#include <string_view>

#include "core/fields.h"
#include "core/object.h"
#include "core/resources.h"

namespace rs {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;   // world units
    float farClip = 1000;    // world units

    static void fields(FieldList<Camera>& f) {
        f.field("fieldOfView", &Camera::fieldOfView);
        f.field("nearClip", &Camera::nearClip);
        f.field("farClip", &Camera::farClip);
    }

    // The ray from the near plane through a viewport point: (0, 0) is the bottom left of the
    // screen, (1, 1) the top right.
    Ray rayThroughViewport(Vec2 viewportPoint) const;
    // The same for a point in pixels, origin at the bottom left.
    Ray rayThroughScreen(Vec2 pixels) const;
    float aspect() const;  // screen width over height

    void onEnabled() override;
    void onDisabled() override;
};

enum class LightType { Directional, Point, Spot };
inline constexpr std::array<std::string_view, 3> kLightTypeNames = {"Directional", "Point", "Spot"};
inline std::span<const std::string_view> enumNames(LightType) {
    return kLightTypeNames;
}

// On while the component is enabled and its object active.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    float intensity = 1;
    Color color;
    float range = 10;      // world units; point and spot lights
    float spotAngle = 30;  // degrees; spot lights

    static void fields(FieldList<Light>& f) {
        f.field("lightType", &Light::type);  // "type" names the component
        f.field("intensity", &Light::intensity);
        f.field("color", &Light::color);
        f.field("range", &Light::range);
        f.field("spotAngle", &Light::spotAngle);
    }
};

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr std::array<std::string_view, 5> kShapeNames = {"Box", "Sphere", "Capsule",
                                                                "Cylinder", "Plane"};
inline std::span<const std::string_view> enumNames(Shape) {
    return kShapeNames;
}

// A visible body drawn as a simple shape; its enabled flag is the renderer's "shown" flag.
class ShapeRenderer : public Component {
public:
    Shape shape = Shape::Box;
    Vec3 size = Vec3::one();  // world units before the object's scale
    Color color;
    Texture texture;  // optional, under assets/resources

    static void fields(FieldList<ShapeRenderer>& f) {
        f.field("shape", &ShapeRenderer::shape);
        f.field("size", &ShapeRenderer::size);
        f.field("color", &ShapeRenderer::color);
        f.field("texture", &ShapeRenderer::texture);
    }
};

namespace render {

// The scene's lighting; scene data sets it in its "environment" section.
struct Environment {
    float ambientIntensity = 1;
    float reflectionIntensity = 1;
    Color ambientColor{0.5f, 0.5f, 0.5f, 1};
};

// The first active camera on an object tagged "MainCamera", else the first active camera.
Camera* mainCamera();
int screenWidth();   // pixels
int screenHeight();  // pixels
Environment& environment();

}  // namespace render

namespace debug {

// Drawn in the current frame only.
void line(Vec3 from, Vec3 to, Color color = {1, 1, 1, 1});

}  // namespace debug

}  // namespace rs
