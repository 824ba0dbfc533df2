/*
 * Keeps the state that drawing reads (live cameras, screen size, environment, debug lines) in one
 * RenderModule, and connects it to the engine and to game code. installRender must run first: it
 * adds the module, registers the components and hooks up the screen callbacks and the
 * "environment" scene section. From then on cameras enter and leave the list as they are enabled
 * and disabled, and the free functions in rs reach the module through the current engine. Rays for
 * picking are worked out from the same screen size that the module holds.
 */
#include "engine/render/Render.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

using nlohmann::json;

// Sizes are held at 1 or more here and in setScreenSize, because aspect() and rayThroughScreen
// divide by them.
RenderModule::RenderModule(Engine& engine)
    : width_(std::max(1, engine.options().screenWidth)),
      height_(std::max(1, engine.options().screenHeight)) {}

Camera* RenderModule::mainCamera() const {
    // The first tagged camera in the order of becoming live wins; without a tag the longest-live
    // camera serves, and without cameras the result is null.
    for (Camera* c : cameras_)
        if (c->object().tag == "MainCamera") return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderModule::cameraLive(Camera& camera, bool live) {
    // Erasing first keeps the list free of duplicates, and a camera that becomes live again moves
    // to the end.
    std::erase(cameras_, &camera);
    if (live) cameras_.push_back(&camera);
}

void RenderModule::setScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// The scene id is kept so that sceneRemoved resets the environment only when its own scene leaves,
// not when another one does.
void RenderModule::applyEnvironment(int sceneId, const render::Environment& e) {
    environment_ = e;
    environmentScene_ = sceneId;
}

void RenderModule::sceneRemoved(int sceneId) {
    // The lighting leaves with the scene that brought it.
    if (sceneId == environmentScene_) applyEnvironment(0, {});
}

namespace {

// A missing key succeeds and leaves `out` at its default; a negative, non-finite or non-numeric
// value fails with the key's path in `error`.
bool readIntensity(const json& j, const char* key, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        error = std::string("/") + key + ": expected a number of 0 or more";
        return false;
    }
    out = it->get<float>();
    return true;
}

// On failure `e` may already be partly filled, so callers use it only when this returns true.
bool readEnvironment(const json& j, render::Environment& e, std::string& error) {
    if (!j.is_object()) {
        error = std::string(": expected an object, found ") + j.type_name();
        return false;
    }
    for (auto& [key, val] : j.items())
        if (key != "ambientIntensity" && key != "reflectionIntensity" && key != "ambientColor") {
            error = "/" + key + ": unknown key '" + key + "'";
            return false;
        }
    if (!readIntensity(j, "ambientIntensity", e.ambientIntensity, error)) return false;
    if (!readIntensity(j, "reflectionIntensity", e.reflectionIntensity, error)) return false;
    if (auto it = j.find("ambientColor"); it != j.end()) {
        float c[4] = {1, 1, 1, 1};
        // The size is checked before the loop, which keeps the index inside c[4]. Three numbers
        // leave alpha at 1: [0.2, 0.3, 0.4] becomes (0.2, 0.3, 0.4, 1).
        bool ok = it->is_array() && it->size() >= 3 && it->size() <= 4;
        for (std::size_t i = 0; ok && i < it->size(); ++i) {
            ok = (*it)[i].is_number();
            if (ok) c[i] = (*it)[i].get<float>();
        }
        if (!ok) {
            error = "/ambientColor: expected an array of 3 or 4 numbers";
            return false;
        }
        e.ambientColor = {c[0], c[1], c[2], c[3]};
    }
    return true;
}

}  // namespace

void installRender(Engine& engine) {
    RenderModule& m = engine.addModule(std::make_unique<RenderModule>(engine));
    engine.screenSize = [&m] { return std::pair{m.screenWidth(), m.screenHeight()}; };
    engine.resizeScreen = [&m](int width, int height) { m.setScreenSize(width, height); };
    RS_REGISTER(engine.registry(), Camera);
    RS_REGISTER(engine.registry(), Light);
    RS_REGISTER(engine.registry(), ShapeRenderer);
    // The first callback only validates, into a throwaway value; the second reads the section
    // again and applies it under the scene's id.
    engine.scenes().addSection({"environment",
                                [](const json& j, std::string& error) {
                                    render::Environment e;
                                    return readEnvironment(j, e, error);
                                },
                                [&m](int sceneId, const json& j) {
                                    render::Environment e;
                                    std::string error;
                                    if (readEnvironment(j, e, error))
                                        m.applyEnvironment(sceneId, e);
                                }});
}

}  // namespace rs::engine

namespace rs {

using engine::Engine;
using engine::RenderModule;

namespace {
// Dereferences without a check, so an engine must be current and installRender must have run.
RenderModule& renderModule() {
    return *Engine::current().module<RenderModule>();
}
}  // namespace

void Camera::onEnabled() {
    renderModule().cameraLive(*this, true);
}
void Camera::onDisabled() {
    // Unlike onEnabled, this tolerates a missing engine or module, as a camera may be disabled
    // while they are being torn down.
    if (Engine::exists())
        if (auto* m = Engine::current().module<RenderModule>()) m->cameraLive(*this, false);
}

float Camera::aspect() const {
    return static_cast<float>(render::screenWidth()) / static_cast<float>(render::screenHeight());
}

Ray Camera::rayThroughViewport(Vec2 p) const {
    // Half the view's height at distance 1: a 60 degree field of view gives tan(30°), about 0.577.
    float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
    // Maps 0..1 to -1..1, so (0.5, 0.5) looks straight ahead and y = 0 is the bottom edge.
    Vec3 local{(2 * p.x - 1) * halfHeight * aspect(), (2 * p.y - 1) * halfHeight, 1};
    // As local z is 1, scaling by nearClip puts the origin on the near plane.
    Vec3 origin = object().position() + object().rotation() * (local * nearClip);
    Vec3 direction = object().transformDirection(local).normalized();
    return {origin, direction};
}

Ray Camera::rayThroughScreen(Vec2 pixels) const {
    return rayThroughViewport({pixels.x / static_cast<float>(render::screenWidth()),
                               pixels.y / static_cast<float>(render::screenHeight())});
}

namespace render {
Camera* mainCamera() {
    return renderModule().mainCamera();
}
int screenWidth() {
    return renderModule().screenWidth();
}
int screenHeight() {
    return renderModule().screenHeight();
}
// This is the module's own value, so writes through it last until a scene applies its section or
// the owning scene is removed.
Environment& environment() {
    return renderModule().environment();
}
}  // namespace render

void debug::line(Vec3 from, Vec3 to, Color color) {
    renderModule().addLine({from, to, color});
}

}  // namespace rs
