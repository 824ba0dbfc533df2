/*
 * Builds an engine around a temporary directory and steers it by frames, scene text and input
 * scripts. The constructor makes the directory, picks the assets folder, starts the engine,
 * installs its modules and registers the game's components, after which scenes can be loaded. The
 * destructor undoes this in reverse, engine first. TempDir gives a test the same kind of directory
 * without an engine.
 */
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "app/GameComponents.h"
#include "core/time.h"
#include "engine/input/InputScript.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("rs-test-" + std::to_string(rd()));
        // False means the name is already taken, so another number is drawn; a directory is never
        // shared with an earlier one.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

namespace {
std::filesystem::path makeDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    std::filesystem::path p;
    for (;;) {
        p = base / ("rs-engine-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) break;
    }
    std::filesystem::create_directories(p / "assets" / "scenes");
    std::filesystem::create_directories(p / "assets" / "resources");
    // The game's own layer names and input vocabulary, so scene text and input in tests read
    // like the game's.
    for (const char* file : {"project.json", "input.json"})
        std::filesystem::copy_file(std::filesystem::path(RS_SOURCE_DIR) / "assets" / file,
                                   p / "assets" / file);
    return p;
}
}  // namespace

// assets_ is worked out from dir_, so dir_ must stay declared before it. The directory is made
// even with the game's own assets, since the default preference file lives there.
TestEngine::TestEngine(const TestEngineOptions& options)
    : dir_(makeDir()),
      assets_(options.gameAssets ? std::filesystem::path(RS_SOURCE_DIR) / "assets"
                                 : dir_ / "assets") {
    engine::EngineOptions o;
    o.assetsDir = assets_;
    o.prefsFile = options.prefsFile.empty() ? dir_ / "prefs.db" : options.prefsFile;
    o.seed = options.seed;
    o.configFile = std::filesystem::path(RS_SOURCE_DIR) / "config" / "game.json";
    o.echoLog = false;
    o.vibration = options.vibration;
    o.gyroscope = options.gyroscope;
    engine_ = std::make_unique<engine::Engine>(o);
    if (options.install) options.install(*engine_);
    registerGameComponents(engine_->registry());
}

TestEngine::~TestEngine() {
    // Members are destroyed only after this body, so without the reset the engine would still be
    // running while its directory is deleted.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void TestEngine::writeAsset(const std::string& relative, std::string_view text) {
    // Keeps a test from overwriting files in the source tree.
    if (assets_ != dir_ / "assets") {
        ADD_FAILURE() << "writeAsset on the game's own assets: " << relative;
        return;
    }
    auto file = assets() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

bool TestEngine::loadSceneText(const std::string& name, std::string_view json, std::string* error) {
    writeAsset("scenes/" + name + ".json", json);
    std::string e;
    bool ok = engine_->scenes().loadNow(name, e);
    if (error) *error = e;
    return ok;
}

// The small margin absorbs rounding in the summed frame times, which could otherwise cost one
// extra frame. A time already reached runs none.
void TestEngine::until(double gameSeconds) {
    while (gameTime() < gameSeconds - 1e-6) frames(1);
}

bool TestEngine::playScript(std::string_view json, const std::string& name, std::string& error) {
    auto script = engine::InputScript::parse(json, name, error);
    // On a parse failure the engine keeps the script it had.
    if (!script) return false;
    engine_->setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    return true;
}

}  // namespace rs::test
