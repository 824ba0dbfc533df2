// The cost of presentation: frames of the run scene at 1280 x 720 drawn by the software
// renderer (Mesa's llvmpipe under Xvfb when there is no display), and the same frames with
// drawing off, so the difference is what drawing costs; then frames of free roam drawn, with
// its thumb controls, minimap and local lights. Run from the repository root.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/presentation/Presentation.h"
#include "engine/world/SceneSwitcher.h"

namespace {

constexpr int kWarmFrames = 120, kFrames = 300;

// No display: the benchmark starts over under xvfb-run, once.
void reexecUnderXvfb(char** argv) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("RS_BENCH_XVFB"))
        return;
    setenv("RS_BENCH_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"),
                               const_cast<char*>("-a"),
                               const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x720x24"),
                               argv[0],
                               nullptr};
    execvp(args[0], args.data());
    std::fprintf(stderr, "bench_render: no display and no xvfb-run\n");
    std::exit(1);
}

double msPerFrame(rs::engine::Engine& engine) {
    auto t0 = std::chrono::steady_clock::now();
    engine.runFrames(kFrames);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / kFrames;
}

}  // namespace

int main(int, char** argv) {
    reexecUnderXvfb(argv);
    rs::engine::EngineOptions o;
    o.echoLog = false;
    o.window = true;
    o.prefsFile = "/tmp/railstrike-bench-render-prefs.db";
    rs::engine::Engine engine(o);
    rs::engine::installStandardModules(engine);
    rs::registerGameComponents(engine.registry());
    auto* window = engine.module<rs::engine::PresentationModule>();
    std::string error;
    if (!window || !engine.scenes().loadNow("GameFPS", error)) {
        std::fprintf(stderr, "bench_render: %s\n", window ? error.c_str() : "no window");
        return 1;
    }
    engine.runFrames(kWarmFrames);
    double drawn = msPerFrame(engine);
    window->drawing = false;
    double bare = msPerFrame(engine);
    std::printf("render.frame_ms_run = %.3f ms\n", drawn);
    std::printf("render.frame_ms_run_drawing_off = %.3f ms\n", bare);
    std::printf("render.presentation_ms = %.3f ms\n", drawn - bare);

    window->drawing = true;
    if (!engine.scenes().loadNow("FreeRoam", error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    engine.runFrames(kWarmFrames);
    std::printf("render.frame_ms_freeroam = %.3f ms\n", msPerFrame(engine));
    return 0;
}
