#pragma once
// The logic side of rendering: the live cameras, the screen size, the scene environment and
// the debug lines of the frame. The presentation layer reads all of it when it draws.
#include <vector>

#include "core/render.h"
#include "engine/Engine.h"

namespace rs::engine {

struct DebugLine {
    Vec3 from, to;
    Color color;
};

class RenderModule : public EngineModule {
public:
    explicit RenderModule(Engine& engine);

    Camera* mainCamera() const;
    void cameraLive(Camera& camera, bool live);

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    // The presentation layer reports the real window size here.
    void setScreenSize(int width, int height);

    render::Environment& environment() { return environment_; }
    void applyEnvironment(int sceneId, const render::Environment& e);
    void sceneRemoved(int sceneId) override;

    void addLine(const DebugLine& line) { lines_.push_back(line); }
    // The lines of the frame being built, which the renderer draws.
    const std::vector<DebugLine>& lines() const { return lines_; }
    // The lines of the last finished frame, for the report: a run ends between frames.
    const std::vector<DebugLine>& lastFrameLines() const { return lastFrame_; }
    void endOfFrame() override {
        lastFrame_.swap(lines_);
        lines_.clear();
    }

private:
    std::vector<Camera*> cameras_;  // in the order they became live
    int width_, height_;
    render::Environment environment_;
    int environmentScene_ = 0;  // the scene whose section set the environment
    std::vector<DebugLine> lines_;
    std::vector<DebugLine> lastFrame_;
};

void installRender(Engine& engine);

}  // namespace rs::engine
