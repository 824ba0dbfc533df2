#include "engine/render/Lighting.h"

#include <algorithm>

#include "core/render.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/render/Render.h"

namespace rs::engine {

namespace {

Vec3 rgb(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

const Light* firstDirectionalLight() {
    for (Object* o : sceneObjects()) {
        if (!o->isActiveInTree()) continue;
        for (Light* l : o->components<Light>())
            if (l->enabled() && l->type == LightType::Directional) return l;
    }
    return nullptr;
}

}  // namespace

SceneLighting sceneLighting(Engine& engine) {
    SceneLighting s;
    // Without a light the shapes still need a direction for their (black) diffuse term.
    s.lightDir = Vec3{0.3f, -1, 0.4f}.normalized();
    float daylight = 0;
    if (const Light* l = firstDirectionalLight()) {
        s.lightDir = l->object().forward().normalized();
        s.lightColor = rgb(l->color, l->intensity);
        daylight = l->intensity;
    }
    RenderModule* rm = engine.module<RenderModule>();
    render::Environment env = rm ? rm->environment() : render::Environment{};
    s.ambient = rgb(env.ambientColor, env.ambientIntensity);
    s.reflection = env.reflectionIntensity;
    // The sky dims with the ambient light too, so a night without ambient is dark overhead.
    float day = std::clamp(daylight * env.ambientIntensity, 0.0f, 1.0f);
    s.sky = lerp(Vec3{0.02f, 0.03f, 0.07f}, Vec3{0.55f, 0.72f, 0.92f}, day);
    return s;
}

}  // namespace rs::engine
