#pragma once
// What the renderer lights a frame with, worked out from the scene without any drawing: the
// first live directional light, the environment's ambient term (its colour times the ambient
// intensity) and the weight of the reflective term (the reflection intensity), and the sky.
// Kept apart from the OpenGL code so that headless runs and tests see the same values.
#include "core/math.h"

namespace rs::engine {

class Engine;

struct SceneLighting {
    Vec3 lightDir{0, -1, 0};  // where the light travels, unit length
    Vec3 lightColor;          // colour times intensity; black without a live light
    Vec3 ambient;             // environment colour times the ambient intensity
    float reflection = 0;     // weight of the specular highlight and the sky's reflection
    Vec3 sky;                 // clear colour and fog: night blue to day blue
};

SceneLighting sceneLighting(Engine& engine);

}  // namespace rs::engine
