#pragma once
// The resource store: template files (JSON) and PNG textures under one folder, by path without
// extension. Both are read once and kept. Paths that are absolute, climb out of the folder or
// lead out of the assets folder through a symbolic link are refused, so scene data can never
// make the game read files elsewhere.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/resources.h"

namespace rs::engine {

class Engine;

// Resource paths longer than this are refused: no asset needs one, and paths are quoted in
// error lines.
inline constexpr std::size_t kMaxResourcePath = 256;
// Templates that name templates that name templates ...: the chain is read recursively.
inline constexpr std::size_t kMaxTemplateNesting = 32;

// True when `file`, with every symbolic link on the way followed, lies inside `folder`.
bool insideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

class Resources {
public:
    Resources(Engine& engine, std::filesystem::path root);

    // These two log one line on failure.
    Template loadTemplate(std::string_view path);
    Texture loadTexture(std::string_view path);
    // These give the failure to the caller (the scene loader reports it with its own place).
    Template loadTemplate(std::string_view path, std::string& error);
    Texture loadTexture(std::string_view path, std::string& error);

    // The file for a resource path, or nothing (and the reason) when the path is refused.
    std::optional<std::filesystem::path> resolve(std::string_view path, std::string_view extension,
                                                 std::string& error) const;
    const std::filesystem::path& root() const { return root_; }

private:
    Engine& engine_;
    std::filesystem::path root_;
    std::map<std::string, Template, std::less<>> templates_;
    std::map<std::string, Texture, std::less<>> textures_;
    std::set<std::string, std::less<>> loading_;
};

}  // namespace rs::engine
