#pragma once
// Project-wide data that designers edit in assets/project.json: the build list of scenes
// (index 0 is the first scene) and the names of the physics layers.
#include <filesystem>
#include <string>
#include <vector>

namespace rs::engine {

struct Project {
    std::vector<std::string> buildList;
    std::vector<std::string> layers{"Default"};

    // A missing file gives the defaults; a bad one gives the defaults and an error line.
    static Project load(const std::filesystem::path& file, std::string& error);
    int layerIndex(std::string_view name) const;  // -1 when unknown
};

}  // namespace rs::engine
