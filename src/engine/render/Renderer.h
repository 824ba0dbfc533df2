#pragma once
// The forward renderer: the scene's shapes lit by one directional light, the ambient light,
// a reflective sheen and a fixed budget of spot and point lights (sceneLighting, Lighting.h),
// seen through the main camera; particles as camera-facing quads; the frame's debug lines; and a
// top-down view of the map for the minimap. Needs a current OpenGL 3.3 core context for its whole
// life. No GL type appears here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "engine/render/RendererMath.h"

namespace rs::engine {

class Engine;
class RendererTextures;

struct RenderCounts {
    int shapes = 0, particles = 0, lines = 0;
};

class Renderer {
public:
    explicit Renderer(RendererTextures& textures);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Empty when the shaders built; otherwise the reason, and drawing does nothing.
    const std::string& error() const { return error_; }

    // The whole frame through the main camera (the clear colour alone without one).
    RenderCounts drawScene(Engine& engine, int width, int height);
    // The map seen from straight above, `halfExtent` world units around `centre`, north up,
    // into an offscreen square of `pixels`; returns its texture (0 on failure).
    unsigned drawTopDown(Engine& engine, Vec3 centre, float halfExtent, int pixels);

private:
    struct Gpu;
    struct View;
    void drawShapes(Engine& engine, const View& view, RenderCounts& counts);
    void drawParticles(Engine& engine, const View& view, RenderCounts& counts);
    void drawLines(Engine& engine, const View& view, RenderCounts& counts);

    RendererTextures& textures_;
    std::unique_ptr<Gpu> gpu_;
    std::string error_;
};

}  // namespace rs::engine
