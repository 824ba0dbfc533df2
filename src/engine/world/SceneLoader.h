#pragma once
// Turns scene and template files into loose object trees (see docs/ARCHITECTURE.md for the
// format). All or nothing: on the first fault the trees built so far are discarded and the
// error is one line, "<file>: <JSON pointer>: <what is wrong>".
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"
#include "engine/world/JsonText.h"

namespace rs {
class ComponentRegistry;
}

namespace rs::engine {

class World;
class Resources;

struct LoadedTrees {
    std::vector<Object*> roots;
    std::map<std::string, nlohmann::json> sections;  // top-level data for the engine modules
};

class SceneLoader {
public:
    SceneLoader(World& world, ComponentRegistry& registry, Resources& resources,
                const std::vector<std::string>& layers,
                const std::vector<std::string>& sectionNames);

    bool loadScene(const std::filesystem::path& file, std::string_view shownName, LoadedTrees& out,
                   std::string& error);
    bool parseScene(std::string_view text, std::string_view shownName, LoadedTrees& out,
                    std::string& error);
    // A template file holds one object tree at its top level.
    bool parseTemplate(std::string_view text, std::string_view shownName, Object*& root,
                       std::string& error);

private:
    World& world_;
    ComponentRegistry& registry_;
    Resources& resources_;
    const std::vector<std::string>& layers_;
    const std::vector<std::string>& sectionNames_;
};

}  // namespace rs::engine
