#pragma once
// Scene management behind core/scene.h. Scene files live in assets/scenes/NAME.json. A load
// that replaces the loaded scenes, an unload, or a background load is requested during the
// frame and carried out at the frame's edges, so no hook ever sees half a scene. A refused
// scene changes nothing: the loaded scenes stay as they were and one line says why.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene.h"
#include "engine/world/Project.h"
#include "engine/world/SceneLoader.h"

namespace rs::engine {

class Engine;

// An engine module's share of a scene file: a top-level key that it reads and applies.
struct SceneSection {
    std::string name;
    std::function<bool(const nlohmann::json& data, std::string& error)> check;
    std::function<void(int sceneId, const nlohmann::json& data)> apply;
};

class SceneSwitcher {
public:
    explicit SceneSwitcher(Engine& engine);
    ~SceneSwitcher();

    // Replaces every loaded scene at once and restores time scale 1; false (and the reason)
    // when the scene is refused.
    bool loadNow(std::string_view name, std::string& error);

    void requestLoad(std::string_view name);
    void requestLoad(int buildIndex);
    std::shared_ptr<const scenes::LoadProgress> requestBackgroundLoad(std::string_view name);
    // Unloads one loaded scene of this name (the oldest) at the end of the frame.
    void requestUnload(std::string_view name);

    // Loop phases: the start of the frame, and its end.
    void joinBackgroundLoads();
    void applyRequests();

    std::vector<scenes::SceneInfo> loaded() const;
    const std::vector<std::string>& buildList() const { return project_.buildList; }
    const Project& project() const { return project_; }
    int buildIndexOf(std::string_view name) const;

    void addSection(SceneSection section);
    const std::vector<std::string>& sectionNames() const { return sectionNames_; }

private:
    bool build(std::string_view name, LoadedTrees& trees, std::string& error);
    int placeScene(std::string_view name, LoadedTrees& trees);
    void removeAllScenes();

    Engine& engine_;
    Project project_;
    std::vector<SceneSection> sections_;
    std::vector<std::string> sectionNames_;

    std::string pendingLoad_;
    bool loadRequested_ = false;
    std::vector<std::string> pendingUnloads_;
    struct Background {
        std::string name;
        std::shared_ptr<scenes::LoadProgress> progress;
        LoadedTrees trees;
        bool built = false;
        long long requestedFrame = 0;
    };
    std::vector<Background> background_;
};

}  // namespace rs::engine
