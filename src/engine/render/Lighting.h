#pragma once
// What the renderer lights a frame with, worked out from the scene without any drawing: the
// first live directional light, the environment's ambient term (its colour times the ambient
// intensity) and the weight of the reflective term (the reflection intensity), the sky, and at
// most kMaxLocalLights spot and point lights (the flashlight, muzzle flashes, explosions).
// Kept apart from the OpenGL code so that headless runs and tests see the same values.
#include <vector>

#include "core/math.h"

namespace rs::engine {

class Engine;

// A phone's fragment shader affords a handful of lights. Spot lights come first (the
// flashlight is what the player steers), then point lights nearest the eye; the rest are
// left out of the frame rather than slowing every pixel.
inline constexpr int kMaxLocalLights = 8;

struct LocalLight {
    Vec3 position;
    Vec3 direction{0, 0, 1};  // spot lights: where the cone points, unit length
    Vec3 color;               // colour times intensity
    float range = 10;         // world units; nothing is lit beyond it
    float cosOuter = -1;      // cosine of half the cone; -1 for a point light
    float cosInner = -1;      // full strength inside this cosine
};

struct SceneLighting {
    Vec3 lightDir{0, -1, 0};         // where the light travels, unit length
    Vec3 lightColor;                 // colour times intensity; black without a live light
    Vec3 ambient;                    // environment colour times the ambient intensity
    float reflection = 0;            // weight of the specular highlight and the sky's reflection
    Vec3 sky;                        // clear colour and fog: night blue to day blue
    std::vector<LocalLight> locals;  // at most kMaxLocalLights, in the order chosen
};

// `eye` ranks the point lights: the nearest win the budget.
SceneLighting sceneLighting(Engine& engine, Vec3 eye = {});

// How much of a local light's colour reaches `point` before the surface's angle: a smooth
// window that is 1 at the light and 0 at its range, times the spot cone's soft edge. The
// lit shader computes the same.
float localLightReach(const LocalLight& light, Vec3 point);

}  // namespace rs::engine
