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
        RS_FIELD(f, fieldOfView);
        RS_FIELD(f, nearClip);
        RS_FIELD(f, farClip);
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

RS_ENUM(LightType, Directional, Point, Spot);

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
        RS_FIELD(f, intensity);
        RS_FIELD(f, color);
        RS_FIELD(f, range);
        RS_FIELD(f, spotAngle);
    }
};

RS_ENUM(Shape, Box, Sphere, Capsule, Cylinder, Plane);

// A visible body drawn as a simple shape; its enabled flag is the renderer's "shown" flag.
class ShapeRenderer : public Component {
public:
    Shape shape = Shape::Box;
    Vec3 size = Vec3::one();  // world units before the object's scale
    Color color;
    Texture texture;  // optional, under assets/resources

    static void fields(FieldList<ShapeRenderer>& f) {
        RS_FIELD(f, shape);
        RS_FIELD(f, size);
        RS_FIELD(f, color);
        RS_FIELD(f, texture);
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
