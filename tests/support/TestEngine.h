#pragma once
// A real engine for tests: fixed 1/60 s frames, a private assets folder (with the game's
// project.json and input.json) and preference file in a fresh temporary directory, the log
// captured instead of echoed.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Modules.h"

namespace rs::test {

struct TestEngineOptions {
    uint64_t seed = 1;
    std::filesystem::path prefsFile;  // a store that outlives the engine; default: its own
    bool gameAssets = false;          // the game's own assets folder instead of a private one
    // The engine layers to install; the standard set unless a test wants fewer.
    std::function<void(engine::Engine&)> install = engine::installStandardModules;
    bool vibration = false;  // the device can vibrate, as a phone does
    bool gyroscope = false;  // the device reports how it is turned, as a phone does
};

class TestEngine {
public:
    explicit TestEngine(uint64_t seed = 1, std::filesystem::path prefsFile = {})
        : TestEngine(TestEngineOptions{seed, std::move(prefsFile), false}) {}
    explicit TestEngine(const TestEngineOptions& options);
    ~TestEngine();

    engine::Engine& engine() { return *engine_; }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path assets() const { return assets_; }

    // Writes assets/<relative> with the given text (private assets only).
    void writeAsset(const std::string& relative, std::string_view text);
    // Writes assets/scenes/<name>.json and loads it, replacing what is loaded.
    bool loadSceneText(const std::string& name, std::string_view json,
                       std::string* error = nullptr);

    void frames(long long n) { engine_->runFrames(n); }
    void seconds(double s) { engine_->runSeconds(s); }
    // Frames until the game clock reaches `gameSeconds`, so script times and checks line up.
    void until(double gameSeconds);
    // Parses `json` as an input script named `name` and plays it from the next frame.
    bool playScript(std::string_view json, const std::string& name, std::string& error);
    bool logged(std::string_view line) const { return engine_->log().contains(line); }

private:
    std::filesystem::path dir_;
    std::filesystem::path assets_;
    std::unique_ptr<engine::Engine> engine_;
};

// A fresh temporary directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace rs::test
