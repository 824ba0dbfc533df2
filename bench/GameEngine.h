#pragma once
// An engine for the benchmarks that run the game's own scenes: quiet log, the project's assets,
// a preference store of the benchmark's own in the temporary folder, the standard modules and
// the game's component types, with `scene` loaded. A scene that does not load ends the program.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/navigation/Navigation.h"
#include "engine/world/SceneSwitcher.h"

inline std::unique_ptr<rs::engine::Engine> gameEngine(const std::string& bench,
                                                      const std::string& scene) {
    rs::engine::EngineOptions o;
    o.echoLog = false;
    o.assetsDir = "assets";
    o.prefsFile =
        std::filesystem::temp_directory_path() / ("railstrike-bench-" + bench + "-prefs.db");
    auto engine = std::make_unique<rs::engine::Engine>(o);
    rs::engine::installStandardModules(*engine);
    rs::registerGameComponents(engine->registry());
    std::string error;
    if (!engine->scenes().loadNow(scene, error)) {
        std::fprintf(stderr, "%s: %s not loaded: %s\n", bench.c_str(), scene.c_str(),
                     error.c_str());
        std::exit(1);
    }
    return engine;
}

inline void stepFrames(rs::engine::Engine& engine, int frames) {
    for (int f = 0; f < frames; ++f) engine.step();
}

// The navigation mesh the engine baked for its scene, for a floor to plan on.
inline const dtNavMesh* bakedNavMesh(rs::engine::Engine& engine) {
    return engine.module<rs::engine::NavigationModule>()->query()->getAttachedNavMesh();
}
