#pragma once
// The forward renderer: the scene's shapes lit by one directional light, the ambient light,
// a reflective sheen and a fixed budget of spot and point lights (sceneLighting, Lighting.h),
// seen through the main camera or, into an offscreen picture, through another (the scope);
// particles as camera-facing quads; the frame's debug lines; and a
// top-down view of the map for the minimap. Needs a current OpenGL 3.3 core context for its whole
// life. No GL type appears here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "engine/render/RendererMath.h"

namespace rs {
class Camera;
}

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
    // What `camera` sees, into an offscreen picture of width x height; returns its texture
    // (0 on failure), whose first row is the bottom of the picture. Each call of a frame has
    // its own picture, kept until the next frame's drawScene.
    unsigned drawCameraView(Engine& engine, const Camera& camera, int width, int height);
    // The map seen from straight above, `halfExtent` world units around `centre`, north up,
    // into an offscreen square of `pixels`; returns its texture (0 on failure).
    unsigned drawTopDown(Engine& engine, Vec3 centre, float halfExtent, int pixels);

private:
    struct Gpu;
    struct View;
    struct Target;
    View viewThrough(Engine& engine, const Camera* camera, float aspect);
    void drawShapes(Engine& engine, const View& view, RenderCounts& counts);
    void drawParticles(Engine& engine, const View& view, RenderCounts& counts);
    void drawLines(Engine& engine, const View& view, RenderCounts& counts);

    RendererTextures& textures_;
    std::unique_ptr<Gpu> gpu_;
    std::string error_;
    std::size_t nextTarget_ = 0;  // the next camera view's picture in this frame
};

}  // namespace rs::engine
