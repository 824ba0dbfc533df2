/*
 * Reads the project settings into a Project that starts out with defaults, and looks up layer
 * numbers by name. The file goes from text to JSON, then each known key is type-checked before its
 * list replaces the default.
 */
#include "engine/world/Project.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/world/SceneLoader.h"

namespace rs::engine {

Project Project::load(const std::filesystem::path& file, std::string& error) {
    Project p;
    std::string text;
    // A file that is absent or cannot be read returns the defaults and leaves error untouched.
    if (!std::filesystem::exists(file) || !readFile(file, text)) return p;
    const std::string shown = file.filename().string();
    nlohmann::json doc;
    if (!parseJsonText(text, shown, doc, error)) return p;
    // An absent key counts as success and keeps the default. Entries gather in a local list first,
    // so a bad entry never leaves a half-filled one.
    auto names = [&](const char* key, std::vector<std::string>& out) {
        auto it = doc.find(key);
        if (it == doc.end()) return true;
        if (!it->is_array()) {
            error = shown + ": /" + key + ": expected an array of texts";
            return false;
        }
        std::vector<std::string> read;
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_string()) {
                error = shown + ": /" + key + "/" + std::to_string(i) + ": expected a text";
                return false;
            }
            read.push_back((*it)[i].get<std::string>());
        }
        out = std::move(read);
        return true;
    };
    if (!doc.is_object()) {
        error = shown + ": /: expected an object";
        return p;
    }
    // A fresh Project is returned because buildList may already be filled when layers fails.
    if (!names("buildList", p.buildList) || !names("layers", p.layers)) return Project{};
    if (p.layers.empty() || p.layers.front() != "Default") {
        error = shown + ": /layers/0: the first layer must be \"Default\"";
        return Project{};
    }
    // Matches the layer numbers 0 to 31 that the scene loader accepts.
    if (p.layers.size() > 32) {
        error = shown + ": /layers: at most 32 layers";
        return Project{};
    }
    return p;
}

int Project::layerIndex(std::string_view name) const {
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

}  // namespace rs::engine
