#pragma once
// The presentation layer: the window with its OpenGL 3.3 core context, the drawing of the
// scene and of the UI model (Dear ImGui) and the device input that feeds
// the virtual input; with the window comes the sound device (SoundMixer). Installed only when
// EngineOptions::window asks for it; headless engines never touch SDL video. No library type
// appears here.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "engine/Engine.h"

namespace rs::engine {

// Whether a window can be shown: a desktop with DISPLAY or WAYLAND_DISPLAY set; a page always.
bool displayAvailable();

class PresentationModule : public EngineModule {
public:
    // Opens the window, or gives nothing and a one-line reason (no display, no GL 3.3).
    static std::unique_ptr<PresentationModule> open(Engine& engine, std::string& error);
    ~PresentationModule() override;

    // Device input, the frame's drawing, then the swap.
    void present() override;

    // Off: the frame is neither drawn nor swapped (events and sound still run).
    bool drawing = true;

    // The window was closed by its user.
    bool closeRequested() const;
    // Writes the next drawn frame to `file`; the outcome is read after that frame.
    void captureNextFrame(std::filesystem::path file);
    bool captureDone() const;
    const std::string& captureError() const;  // empty when the capture succeeded

    struct Impl;

private:
    explicit PresentationModule(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Installs the module when a window is asked for; without a display it logs one line and
// the engine stays headless.
void installPresentation(Engine& engine);

}  // namespace rs::engine
