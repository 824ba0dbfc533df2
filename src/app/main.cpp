// The game binary: parses the command line, makes the engine, loads the first scene and runs
// the loop until the game quits or the asked-for time is simulated.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameComponents.h"
#include "app/StandardOutput.h"
#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "engine/Modules.h"
#include "engine/ads/AdService.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/presentation/DeviceOrientation.h"
#include "engine/presentation/Presentation.h"
#include "engine/world/Report.h"
#include "engine/world/SceneSwitcher.h"

namespace {

// Without a limit a headless run goes on until the game quits, but never past this.
constexpr double kHeadlessSafetySeconds = 600;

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

// The developer log goes whole to a file; the terminal shows warnings and errors only, unless
// --verbose.
void setUpLog(const rs::app::Options& o, rs::engine::EngineOptions& eo) {
    eo.echoInfo = o.verbose;
    eo.logFile = o.log.empty() ? rs::app::defaultLogFile() : o.log;
    std::error_code ec;
    if (!eo.logFile.empty() && eo.logFile.has_parent_path())
        std::filesystem::create_directories(eo.logFile.parent_path(), ec);
}

// A recording plays as it was made: its seed, scene and frame count unless the command line
// says otherwise, and without the autopilot, whose input it already holds.
bool adoptRecording(const rs::engine::InputScript::Recording& r, rs::app::Options& o) {
    if (o.autoplay) {
        std::cerr << "--autoplay: " << o.input
                  << " is a recording, which already holds the autopilot's input\n";
        return false;
    }
    if (!o.seedGiven) o.seed = r.seed;
    if (o.scene.empty()) o.scene = r.scene;
    if (!o.frames && !o.seconds) o.frames = r.frames;
    return true;
}

// The first line of a replay's log says when the game data is not what was recorded.
void checkRecordedData(rs::engine::Engine& engine, const rs::app::Options& o,
                       const rs::engine::InputScript& script) {
    if (!script.recording()) return;
    std::string now = rs::engine::gameDataHash(o.assets);
    if (now != script.recording()->data)
        engine.log().write(rs::engine::Log::Level::Warning,
                           "input script: " + o.input + " was recorded against other data (" +
                               script.recording()->data + ", now " + now + ")");
}

int play(int argc, char** argv) {
    int exitCode = 0;
    auto parsed = rs::app::parseCommandLine(argc, argv, exitCode);
    if (!parsed) return exitCode;
    rs::app::Options& o = *parsed;
    if (o.play) {
        o.window = !o.headless && rs::engine::displayAvailable();
        o.autoplay = o.autoplay || !o.window;
    }
    if (!o.screenshot.empty()) {
        o.window = true;
        if (!o.frames && !o.seconds) o.frames = 1;
    }
    if (o.window && o.headless) {
        std::cerr << "--window and --headless exclude each other\n";
        return 2;
    }
    // Without a display SDL falls back on an invisible window, and the game would play at the
    // wall clock's pace with nothing to see. A screenshot keeps it: it still draws the picture.
    if (o.window && o.screenshot.empty() && !rs::engine::displayAvailable()) {
        std::cerr << "window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); playing "
                     "headless\n";
        o.window = false;
    }

    std::unique_ptr<rs::engine::InputScript> script;
    if (!o.input.empty()) {
        std::string error;
        auto loaded = rs::engine::InputScript::load(o.input, error);
        if (!loaded) {
            std::cerr << error << "\n";
            return 2;
        }
        script = std::make_unique<rs::engine::InputScript>(std::move(*loaded));
        if (script->recording() && !adoptRecording(*script->recording(), o)) return 2;
    }

    auto wallStart = std::chrono::steady_clock::now();
    rs::engine::EngineOptions eo;
    eo.assetsDir = o.assets;
    eo.seed = o.seed;
    if (!o.prefs.empty()) eo.prefsFile = o.prefs;
    if (!o.config.empty()) eo.configFile = o.config;
    eo.window = o.window;
    eo.gyroscope = o.window && rs::engine::deviceReportsOrientation();
    eo.screenWidth = o.windowWidth;
    eo.screenHeight = o.windowHeight;
    setUpLog(o, eo);
    rs::engine::Engine engine(eo);
    if (script) checkRecordedData(engine, o, *script);
    rs::engine::installStandardModules(engine);
    if (!engine.log().fileError().empty())
        std::cerr << engine.log().fileError() << "; the developer log is only in --report\n";
    rs::registerGameComponents(engine.registry());
    auto* window = engine.module<rs::engine::PresentationModule>();
    if (o.window && !window) {
        // The reason is already logged; a screenshot needs the window, a game does not.
        if (!o.screenshot.empty()) return 2;
        if (o.play) o.autoplay = true;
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
    rs::Autopilot* pilot = o.autoplay
                               ? &rs::app::installAutopilot(engine, first, std::cout,
                                                            static_cast<float>(o.autoplayReaction))
                               : nullptr;
    // Nobody plays a headless run that no script drives: the player who does nothing, whose
    // run still ends at game over with its summary line (free roam's death camera waits).
    if (!pilot && !o.window && !script && first != rs::app::kFreeRoamScene)
        rs::app::installAutopilot(engine, first, std::cout, 0, true);
    // A person closes full-screen advertisements; the autopilot lets them close by themselves.
    // A replay keeps to the way its recording was played.
    bool person = window && !o.autoplay;
    if (script && script->recording())
        person = script->recording()->window && !script->recording()->autoplay;
    if (auto* ads = engine.module<rs::engine::AdServiceModule>(); ads && person)
        ads->closesByItself = false;
    if (script) engine.setInputScript(std::move(script));

    if (!o.record.empty()) engine.setRecorder(std::make_unique<rs::engine::InputRecorder>());
    std::string error;
    if (!engine.scenes().loadNow(first, error)) {
        std::cerr << error << "\n";
        return 1;
    }

    bool ok = true;
    bool limited = true;  // the run stops at a time or frame limit unless the game quits first
    auto limit = rs::app::frameLimit(o, eo.frameLength);
    if (window && !o.screenshot.empty())
        ok = runForScreenshot(engine, *window, *limit, o.screenshot);
    else if (limit)
        engine.runFrames(*limit);
    else if (window) {
        // The autopilot plays the frames a headless run plays, so it prints the same line.
        auto pace = !pilot   ? rs::engine::FramePace::Wall
                    : o.fast ? rs::engine::FramePace::Fast
                             : rs::engine::FramePace::Fixed;
        rs::engine::runFrameLoop(
            engine, [window] { return !window->closeRequested(); }, pace);
        limited = false;
    } else
        engine.runSeconds(kHeadlessSafetySeconds);
    // An autoplay run that never reached game over has not played the run: say so, and fail.
    if (pilot && limited && !pilot->finished() && !engine.quitRequested()) {
        pilot->stopAtTimeLimit();
        ok = false;
    }

    // A purchase the store could keep neither in its file nor in its journal is lost: fail.
    if (!engine.closePrefs()) ok = false;

    if (const auto* recorder = engine.recorder()) {
        rs::engine::InputRecorder::Run run{first, o.seed, rs::engine::gameDataHash(o.assets),
                                           o.autoplay, window != nullptr};
        if (!recorder->write(o.record, run, error)) {
            std::cerr << error << "\n";
            ok = false;
        }
    }
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.report.empty() && !rs::engine::writeReport(engine, wall, o.report, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return rs::app::withOutputWritten(play(argc, argv));
}
