// Feeds arbitrary bytes to the scene loader as a scene file. Whatever the bytes, the loader
// must accept them or refuse them with one short line; it must never crash, hang or leak.
// Run from the project folder (it reads assets/):
//   ./build/fuzz/fuzz/fuzz_scene_loader -dict=fuzz/scene_loader.dict -max_len=1048576
//   build/fuzz/corpus/scene_loader fuzz/corpus/scene_loader
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzChecks.h"
#include "app/GameComponents.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/world/SceneLoader.h"
#include "engine/world/SceneSwitcher.h"

namespace {

rs::engine::Engine& engine() {
    static rs::engine::Engine* e = [] {
        rs::engine::EngineOptions o;
        o.echoLog = false;
        o.assetsDir = "assets";
        o.prefsFile = "/tmp/railstrike-fuzz-prefs.db";
        auto* made = new rs::engine::Engine(o);
        rs::engine::installStandardModules(*made);
        rs::registerGameComponents(made->registry());
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& e = engine();
    rs::engine::SceneLoader loader(e.world(), e.registry(), e.resources(),
                                   e.scenes().project().layers, e.scenes().sectionNames());
    rs::engine::LoadedTrees trees;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (loader.parseScene(text, "fuzz.json", trees, error))
        for (rs::Object* root : trees.roots) e.world().discardLoose(*root);
    else
        fuzz::checkLine(error);
    e.world().endOfFrame();
    return 0;
}
