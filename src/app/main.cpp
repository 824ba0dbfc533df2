// The game binary: parses the command line, makes the engine, loads the first scene and runs
// the loop until the game quits or the asked-for time is simulated.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/Autoplay.h"
#include "app/GameComponents.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/ads/AdService.h"
#include "engine/input/InputScript.h"
#include "engine/presentation/Presentation.h"
#include "engine/world/Report.h"
#include "engine/world/SceneSwitcher.h"

namespace {

struct Options {
    bool headless = false;
    bool window = false;
    bool play = false;
    bool autoplay = false;
    std::string screenshot;
    std::string scene;
    std::optional<double> seconds;
    std::optional<long long> frames;
    uint64_t seed = 1;
    std::string prefs;
    std::string input;
    std::string report;
    std::string assets = "assets";
};

// Without a limit a headless run goes on until the game quits, but never past this.
constexpr double kHeadlessSafetySeconds = 600;

bool displayAvailable() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// A window's frames follow the wall clock; the swap waits for the display (vsync). Where it
// does not wait (no vsync, a virtual display) frames are held to 60 a second.
void runWindowed(rs::engine::Engine& engine, rs::engine::PresentationModule& window) {
    using clock = std::chrono::steady_clock;
    constexpr auto kFloor = std::chrono::microseconds(16667);
    auto last = clock::now();
    while (!engine.quitRequested() && !window.closeRequested()) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.step(std::min(dt > 0 ? dt : 1.0 / 60, 0.1));  // a stall is not a leap
        std::this_thread::sleep_until(now + kFloor);
    }
}

// A screenshot run: fixed frames, so the picture is the same on every machine.
bool runForScreenshot(rs::engine::Engine& engine, rs::engine::PresentationModule& window,
                      long long frames, const std::string& file) {
    engine.runFrames(frames > 1 ? frames - 1 : 0);
    window.captureNextFrame(file);
    engine.step();
    if (!window.captureDone()) {
        std::cerr << "screenshot: the game quit before frame " << frames << "\n";
        return false;
    }
    return window.captureError().empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Rail Strike: a first-person shooter for phones"};
    app.add_flag("--headless", o.headless, "Run without a window (the default)");
    app.add_flag("--window", o.window, "Open a window and play");
    app.add_flag("--play", o.play,
                 "A window when a display is available, else headless with --autoplay");
    app.add_flag("--autoplay", o.autoplay, "Let the autopilot play through to game over");
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the window after --frames frames (needs a display)");
    app.add_option("--scene", o.scene, "First scene (default: the build list's first)");
    app.add_option("--seconds", o.seconds, "Simulate this many seconds, then exit");
    app.add_option("--frames", o.frames, "Simulate this many frames, then exit");
    app.add_option("--seed", o.seed, "Seed of the random generator");
    app.add_option("--prefs", o.prefs, "Preference store file");
    app.add_option("--input", o.input, "Input script (JSON) to play");
    app.add_option("--report", o.report, "Write a JSON report of the run to this file");
    app.add_option("--assets", o.assets, "Folder of the game's assets");
    CLI11_PARSE(app, argc, argv);
    if (o.play) {
        o.window = !o.headless && displayAvailable();
        o.autoplay = o.autoplay || !o.window;
    }
    if (!o.screenshot.empty()) {
        o.window = true;
        if (!o.frames) o.frames = 1;
    }
    if (o.window && o.headless) {
        std::cerr << "--window and --headless exclude each other\n";
        return 2;
    }

    auto wallStart = std::chrono::steady_clock::now();
    rs::engine::EngineOptions eo;
    eo.assetsDir = o.assets;
    eo.seed = o.seed;
    if (!o.prefs.empty()) eo.prefsFile = o.prefs;
    eo.window = o.window;
    rs::engine::Engine engine(eo);
    rs::engine::installStandardModules(engine);
    rs::registerGameComponents(engine.registry());
    auto* window = engine.module<rs::engine::PresentationModule>();
    if (o.window && !window) {
        // The reason is already logged; a screenshot needs the window, a game does not.
        if (!o.screenshot.empty()) return 2;
        if (o.play) o.autoplay = true;
    }
    rs::RunAutopilot* pilot =
        o.autoplay ? &rs::app::installRunAutopilot(engine, std::cout) : nullptr;
    // A person closes full-screen advertisements; the autopilot lets them close by themselves.
    if (window)
        if (auto* ads = engine.module<rs::engine::AdServiceModule>(); ads && !o.autoplay)
            ads->closesByItself = false;

    if (!o.input.empty()) {
        std::string error;
        auto script = rs::engine::InputScript::load(o.input, error);
        if (!script) {
            std::cerr << error << "\n";
            return 2;
        }
        engine.setInputScript(std::make_unique<rs::engine::InputScript>(std::move(*script)));
    }

    std::string first = o.scene;
    if (first.empty()) {
        if (engine.scenes().buildList().empty()) {
            std::cerr << "no scene to start: the build list in " << o.assets
                      << "/project.json is empty\n";
            return 2;
        }
        first = engine.scenes().buildList().front();
    }
    std::string error;
    if (!engine.scenes().loadNow(first, error)) {
        std::cerr << error << "\n";
        return 1;
    }

    bool ok = true;
    bool limited = true;  // the run stops at a time or frame limit unless the game quits first
    if (window && !o.screenshot.empty())
        ok = runForScreenshot(engine, *window, *o.frames, o.screenshot);
    else if (o.frames)
        engine.runFrames(*o.frames);
    else if (window && !o.seconds)
        runWindowed(engine, *window), limited = false;
    else
        engine.runSeconds(o.seconds.value_or(kHeadlessSafetySeconds));
    // An autoplay run that never reached game over has not played the run: say so, and fail.
    if (pilot && limited && !pilot->finished() && !engine.quitRequested()) {
        pilot->stopAtTimeLimit();
        ok = false;
    }

    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.report.empty() && !rs::engine::writeReport(engine, wall, o.report, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return ok ? 0 : 1;
}
