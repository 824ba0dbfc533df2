/*
 * Gathers the lighting of the live scene for one eye position, and gives the falloff of a local
 * light at a point. sceneLighting takes the lights found by liveLights, has chooseLocals rank and
 * cap the local ones, and adds ambient, reflection and sky from the render module's environment.
 */
#include "engine/render/Lighting.h"

#include <algorithm>
#include <cmath>

#include "core/render.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/render/Render.h"

namespace rs::engine {

namespace {

Vec3 rgb(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// The cone's last fifth fades out, so the flashlight's edge is soft rather than a hard ring.
constexpr float kSpotSoftEdge = 0.8f;

struct Found {
    const Light* directional = nullptr;
    std::vector<const Light*> locals;
};

Found liveLights() {
    Found f;
    for (Object* o : sceneObjects()) {
        if (!o->isActiveInTree()) continue;
        for (Light* l : o->components<Light>()) {
            if (!l->enabled()) continue;
            if (l->type == LightType::Directional) {
                // The first directional light in scene order wins, even if a later one is
                // brighter.
                if (!f.directional) f.directional = l;
            } else if (l->intensity > 0 && l->range > 0) {
                // Requiring a positive range also keeps localLightReach from dividing by zero.
                f.locals.push_back(l);
            }
        }
    }
    return f;
}

LocalLight localOf(const Light& l) {
    LocalLight out;
    out.position = l.object().position();
    out.color = rgb(l.color, l.intensity);
    out.range = l.range;
    if (l.type == LightType::Spot) {
        out.direction = l.object().forward().normalized();
        // A 60 degree spot has a half angle of 30: cosOuter is about 0.866, and cosInner, taken at
        // 24 degrees, about 0.914. The inner cosine is the larger one.
        float half = std::clamp(l.spotAngle, 0.0f, 179.0f) * 0.5f * kDegToRad;
        out.cosOuter = std::cos(half);
        out.cosInner = std::cos(half * kSpotSoftEdge);
    }
    return out;
}

// Spots come before all other lights whatever their distance, then nearer ones before farther, so
// the cap drops the farthest non-spot lights first. The stable sort keeps scene order on ties, so
// equal lights do not swap places between calls.
std::vector<LocalLight> chooseLocals(std::vector<const Light*> lights, Vec3 eye) {
    std::stable_sort(lights.begin(), lights.end(), [eye](const Light* a, const Light* b) {
        bool spotA = a->type == LightType::Spot, spotB = b->type == LightType::Spot;
        if (spotA != spotB) return spotA;
        return (a->object().position() - eye).lengthSquared() <
               (b->object().position() - eye).lengthSquared();
    });
    std::vector<LocalLight> out;
    for (const Light* l : lights) {
        if (static_cast<int>(out.size()) == kMaxLocalLights) break;
        out.push_back(localOf(*l));
    }
    return out;
}

}  // namespace

SceneLighting sceneLighting(Engine& engine, Vec3 eye) {
    SceneLighting s;
    // Without a light the shapes still need a direction for their (black) diffuse term.
    s.lightDir = Vec3{0.3f, -1, 0.4f}.normalized();
    float daylight = 0;
    Found found = liveLights();
    if (const Light* l = found.directional) {
        s.lightDir = l->object().forward().normalized();
        s.lightColor = rgb(l->color, l->intensity);
        daylight = l->intensity;
    }
    s.locals = chooseLocals(std::move(found.locals), eye);
    RenderModule* rm = engine.module<RenderModule>();
    // Without a render module the default environment stands in.
    render::Environment env = rm ? rm->environment() : render::Environment{};
    s.ambient = rgb(env.ambientColor, env.ambientIntensity);
    s.reflection = env.reflectionIntensity;
    // The sky dims with the ambient light too, so a night without ambient is dark overhead.
    float day = std::clamp(daylight * env.ambientIntensity, 0.0f, 1.0f);
    // Directional intensity 1 with ambient intensity 0.5 gives day 0.5, a sky halfway between the
    // two colours: (0.285, 0.375, 0.495).
    s.sky = lerp(Vec3{0.02f, 0.03f, 0.07f}, Vec3{0.55f, 0.72f, 0.92f}, day);
    return s;
}

float localLightReach(const LocalLight& light, Vec3 point) {
    Vec3 toPoint = point - light.position;
    float d = toPoint.length();
    // Squared below, this falls smoothly to 0 at the range and stays there: with range 10, a point
    // 5 away gets 0.75 squared, about 0.56.
    float x = std::clamp(1 - (d * d) / (light.range * light.range), 0.0f, 1.0f);
    float reach = x * x;
    // At the light's own position there is no direction to compare, so the cone is skipped there,
    // which also avoids dividing by zero.
    if (light.cosOuter > -1 && d > 0) {
        float c = dot(toPoint * (1 / d), light.direction);
        // The floor of 1e-4 covers a spot of angle 0, whose two cosines are equal.
        float t = std::clamp(
            (c - light.cosOuter) / std::max(light.cosInner - light.cosOuter, 1e-4f), 0.0f, 1.0f);
        reach *= t * t * (3 - 2 * t);
    }
    return reach;
}

}  // namespace rs::engine
