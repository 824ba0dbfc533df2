/*
 * Collects scene requests during a frame and carries them out in two phases: joinBackgroundLoads
 * advances background loads, and applyRequests does unloads and then a replacing load. Both kinds
 * of load go through build, which reads and checks a scene as loose trees without touching the
 * loaded ones, and then placeScene, which makes it part of the world. Modules must add their
 * sections before a scene using them is read, or its key is refused as unknown.
 */
#include "engine/world/SceneSwitcher.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/world/Resources.h"

namespace rs::engine {

namespace {
// Scene names become file names: letters, digits, spaces, '_' and '-' only.
bool safeSceneName(std::string_view name) {
    // Without '.' and '/' a name such as "../x" cannot form a path to another folder.
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ';
    });
}
}  // namespace

SceneSwitcher::SceneSwitcher(Engine& engine) : engine_(engine) {
    std::string error;
    project_ = Project::load(engine_.options().assetsDir / "project.json", error);
    // A failed project file is logged and construction goes on with whatever load returned.
    if (!error.empty()) engine_.log().write(Log::Level::Error, error);
}

// Defined here because the header merely forward-declares json, and destroying the stored section
// data needs the complete type.
SceneSwitcher::~SceneSwitcher() = default;

void SceneSwitcher::addSection(SceneSection section) {
    // The name is copied before the section is moved from. The separate list of names is what
    // SceneLoader checks top-level keys against.
    sectionNames_.push_back(section.name);
    sections_.push_back(std::move(section));
}

// Gives the position in the build list, 0 for the first name, or -1 for a scene that is not
// listed.
int SceneSwitcher::buildIndexOf(std::string_view name) const {
    auto it = std::find(project_.buildList.begin(), project_.buildList.end(), name);
    return it == project_.buildList.end() ? -1 : static_cast<int>(it - project_.buildList.begin());
}

bool SceneSwitcher::build(std::string_view name, LoadedTrees& trees, std::string& error) {
    if (!safeSceneName(name)) {
        error = "scene '" + std::string(name) + "': not a scene name";
        return false;
    }
    auto file = engine_.options().assetsDir / "scenes" / (std::string(name) + ".json");
    if (!insideFolder(file, engine_.options().assetsDir)) {
        error = file.string() + ": leads out of " + engine_.options().assetsDir.string() +
                " through a symbolic link";
        return false;
    }
    SceneLoader loader(engine_.world(), engine_.registry(), engine_.resources(), project_.layers,
                       sectionNames_);
    if (!loader.loadScene(file, file.string(), trees, error)) return false;
    for (auto& s : sections_) {
        auto it = trees.sections.find(s.name);
        if (it == trees.sections.end() || !s.check) continue;
        std::string why;
        if (!s.check(it->second, why)) {
            // The reason follows the section's name directly, so a check has to begin it with the
            // rest of the pointer or a separator.
            error = errorLine(file.string() + ": /" + s.name + why);
            // The loader discards its trees when it fails itself; here it has already handed them
            // over, so this function must do it.
            for (Object* r : trees.roots) engine_.world().discardLoose(*r);
            trees = {};
            return false;
        }
    }
    return true;
}

// Sections are applied after the objects are placed, in the order the modules added them, so an
// apply function finds the scene's objects in the world.
int SceneSwitcher::placeScene(std::string_view name, LoadedTrees& trees) {
    World& world = engine_.world();
    int id = world.addScene(std::string(name), buildIndexOf(name));
    world.place(trees.roots, id);
    for (auto& s : sections_) {
        auto it = trees.sections.find(s.name);
        if (it != trees.sections.end() && s.apply) s.apply(id, it->second);
    }
    return id;
}

void SceneSwitcher::removeAllScenes() {
    World& world = engine_.world();
    // A copy of the list, so removing scenes from the world does not disturb the loop.
    auto records = world.scenes();
    for (auto& s : records) {
        world.removeScene(s.id);
        engine_.forEachModule([&](EngineModule& m) { m.sceneRemoved(s.id); });
    }
}

bool SceneSwitcher::loadNow(std::string_view name, std::string& error) {
    LoadedTrees trees;
    // Comes before anything is removed, which is why a refused scene leaves the current ones
    // running.
    if (!build(name, trees, error)) return false;
    // Background scenes that were read but not joined still hold loose trees, which would be left
    // behind by clearing the list alone.
    for (auto& b : background_) {
        for (Object* r : b.trees.roots) engine_.world().discardLoose(*r);
        b.progress->failed = true;
    }
    background_.clear();
    removeAllScenes();
    // A scene left while paused must not freeze the next one: its fades and waits run on
    // scaled time.
    engine_.clock().scale = 1;
    placeScene(name, trees);
    return true;
}

void SceneSwitcher::requestLoad(std::string_view name) {
    // There is one slot, so of several requests in a frame the last wins.
    pendingLoad_ = std::string(name);
    loadRequested_ = true;
}

void SceneSwitcher::requestLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(project_.buildList.size())) {
        engine_.log().write(Log::Level::Error,
                            "no scene at build index " + std::to_string(buildIndex));
        return;
    }
    requestLoad(project_.buildList[buildIndex]);
}

std::shared_ptr<const scenes::LoadProgress> SceneSwitcher::requestBackgroundLoad(
    std::string_view name) {
    Background b;
    b.name = std::string(name);
    b.progress = std::make_shared<scenes::LoadProgress>();
    b.requestedFrame = engine_.clock().frame;
    // The caller and the queued entry share one progress object. This pointer is taken first
    // because b is moved from on the next line.
    auto progress = b.progress;
    background_.push_back(std::move(b));
    return progress;
}

void SceneSwitcher::requestUnload(std::string_view name) {
    pendingUnloads_.push_back(std::string(name));
}

void SceneSwitcher::joinBackgroundLoads() {
    // A background scene is read in the frame after the request and joins in the frame after
    // that, so the loading screen gets at least one frame to show its progress.
    long long frame = engine_.clock().frame;
    for (auto it = background_.begin(); it != background_.end();) {
        if (!it->built) {
            // A request made in frame 10 is read in frame 11 and joined in frame 12.
            if (it->requestedFrame < frame) {
                std::string error;
                if (!build(it->name, it->trees, error)) {
                    engine_.log().write(Log::Level::Error, error);
                    it->progress->failed = true;
                    // done is set on failure too, so a caller waiting for it does not wait
                    // forever.
                    it->progress->done = true;
                    it = background_.erase(it);
                    continue;
                }
                it->built = true;
                // 0.9 stands for read but not yet joined; 1 is set once the scene is placed.
                it->progress->progress = 0.9f;
            }
            ++it;
            continue;
        }
        placeScene(it->name, it->trees);
        it->progress->progress = 1.0f;
        it->progress->done = true;
        it = background_.erase(it);
    }
}

void SceneSwitcher::applyRequests() {
    World& world = engine_.world();
    // Taking the list first means that unloads requested while scenes are being removed wait for
    // the next call.
    auto unloads = std::move(pendingUnloads_);
    pendingUnloads_.clear();
    // One request unloads one scene of that name, the oldest: a caller that asks once per
    // loaded copy removes them all, and no request finds its scene already gone.
    for (auto& name : unloads) {
        // Fetched again for each name, so a second request for the same name finds the next copy,
        // not the one just removed.
        auto records = world.scenes();
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const SceneRecord& s) { return s.name == name; });
        if (it == records.end()) {
            engine_.log().write(Log::Level::Warning,
                                "cannot unload scene '" + name + "': not loaded");
            continue;
        }
        int id = it->id;
        world.removeScene(id);
        engine_.forEachModule([&](EngineModule& m) { m.sceneRemoved(id); });
    }
    // Runs after the unloads and replaces whatever scenes are left; if it is refused, they stay
    // and the reason is logged.
    if (loadRequested_) {
        loadRequested_ = false;
        std::string error;
        if (!loadNow(pendingLoad_, error)) engine_.log().write(Log::Level::Error, error);
    }
}

std::vector<scenes::SceneInfo> SceneSwitcher::loaded() const {
    std::vector<scenes::SceneInfo> out;
    for (auto& s : engine_.world().scenes()) out.push_back({s.name, s.buildIndex});
    return out;
}

}  // namespace rs::engine
