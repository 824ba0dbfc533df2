// The game binary: parses the command line, makes the engine, loads the first scene and runs
// the loop until the game quits or the asked-for time is simulated.
#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <optional>

#include "app/GameComponents.h"
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/Report.h"
#include "engine/SceneManager.h"

namespace {

struct Options {
    bool headless = true;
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

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Rail Strike: a first-person shooter for phones"};
    app.add_flag("--headless", o.headless,
                 "Run without a window (the default until drawing lands)");
    app.add_option("--scene", o.scene, "First scene (default: the build list's first)");
    app.add_option("--seconds", o.seconds, "Simulate this many seconds, then exit");
    app.add_option("--frames", o.frames, "Simulate this many frames, then exit");
    app.add_option("--seed", o.seed, "Seed of the random generator");
    app.add_option("--prefs", o.prefs, "Preference store file");
    app.add_option("--input", o.input, "Input script (JSON) to play");
    app.add_option("--report", o.report, "Write a JSON report of the run to this file");
    app.add_option("--assets", o.assets, "Folder of the game's assets");
    CLI11_PARSE(app, argc, argv);

    auto wallStart = std::chrono::steady_clock::now();
    rs::engine::EngineOptions eo;
    eo.assetsDir = o.assets;
    eo.seed = o.seed;
    if (!o.prefs.empty()) eo.prefsFile = o.prefs;
    rs::engine::Engine engine(eo);
    rs::registerGameComponents(engine.registry());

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

    if (o.frames)
        engine.runFrames(*o.frames);
    else
        engine.runSeconds(o.seconds.value_or(kHeadlessSafetySeconds));

    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.report.empty() && !rs::engine::writeReport(engine, wall, o.report, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
