// Both kinds of play headless with their autopilots, as `railstrike --headless --autoplay --scene
// NAME --seed S` plays them: the run on "GameFPS" (as the balance report plays it too) and free
// roam on "FreeRoam", each with the game's components and a fresh preference store for each of
// 10 seeds, frames until the game quits (or 600 simulated seconds, the game binary's headless
// limit).
//
// Loading the scene (reading it, placing it, baking its navigation mesh) is outside the timing
// and printed on its own; the played frames are inside.
// Prints autoplay.realtime_factor (the run: simulated seconds over wall seconds of the played
// frames), autoplay.ms_per_sim_s (wall milliseconds per simulated second), autoplay.load_ms,
// and the same three for free roam as autoplay.freeroam_realtime_factor,
// autoplay.freeroam_ms_per_sim_s and autoplay.freeroam_load_ms.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Autoplay.h"
#include "app/GameComponents.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/world/SceneSwitcher.h"

namespace {

constexpr int kSeeds = 10;
constexpr double kSafetySeconds = 600;  // the game binary's headless limit

struct Played {
    double loadSeconds = 0;
    double wallSeconds = 0;
    double simulatedSeconds = 0;
    bool finished = false;
    std::string summary;
};

Played play(const std::string& scene, unsigned seed) {
    using clock = std::chrono::steady_clock;
    auto prefs = std::filesystem::temp_directory_path() / "railstrike-bench-autoplay-prefs.db";
    std::filesystem::remove(prefs);
    Played out;
    auto t0 = clock::now();
    rs::engine::EngineOptions o;
    o.echoLog = false;
    o.assetsDir = "assets";
    o.prefsFile = prefs;
    o.seed = seed;
    rs::engine::Engine engine(o);
    rs::engine::installStandardModules(engine);
    rs::registerGameComponents(engine.registry());
    std::ostringstream summary;
    rs::Autopilot& pilot = rs::app::installAutopilot(engine, scene, summary);
    std::string error;
    if (!engine.scenes().loadNow(scene, error)) {
        std::fprintf(stderr, "autoplay: %s not loaded: %s\n", scene.c_str(), error.c_str());
        std::exit(1);
    }
    auto t1 = clock::now();
    long long frames = static_cast<long long>(kSafetySeconds / o.frameLength + 0.5);
    long long played = 0;
    for (; played < frames && !engine.quitRequested(); ++played) engine.step();
    auto t2 = clock::now();
    out.loadSeconds = std::chrono::duration<double>(t1 - t0).count();
    out.wallSeconds = std::chrono::duration<double>(t2 - t1).count();
    out.simulatedSeconds = static_cast<double>(played) * o.frameLength;
    out.finished = pilot.finished();
    out.summary = summary.str();
    std::filesystem::remove(prefs);
    return out;
}

// Every seed of one scene played to its end; false (and a line) when one did not get there.
bool playAll(const std::string& scene, const char* prefix) {
    double wall = 0, simulated = 0, load = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        Played p = play(scene, seed);
        if (!p.finished) {
            std::fprintf(stderr, "autoplay: %s seed %u did not reach its end\n", scene.c_str(),
                         seed);
            return false;
        }
        wall += p.wallSeconds;
        simulated += p.simulatedSeconds;
        load += p.loadSeconds;
    }
    std::printf("autoplay.%srealtime_factor = %.0f x\n", prefix, simulated / wall);
    std::printf("autoplay.%sms_per_sim_s = %.3f ms\n", prefix, 1000 * wall / simulated);
    std::printf("autoplay.%sload_ms = %.1f ms\n", prefix, 1000 * load / kSeeds);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() {
    bool ok = playAll("GameFPS", "");
    ok = playAll("FreeRoam", "freeroam_") && ok;
    return ok ? 0 : 1;
}
