/*
 * Turns resource paths into files below the root folder and loads templates and textures from
 * them, with a cache for each kind. A load looks in the cache, resolves the path, reads the file
 * and stores the result under the path text; failures are not stored, so a later call tries again.
 * Template loading can re-enter itself through the scene loader, and loading_ holds the paths
 * still being read. The body of stb_image is compiled here as well, so its implementation define
 * must not be repeated in another source file.
 */
#include "engine/world/Resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include "engine/Engine.h"
#include "engine/world/JsonText.h"
#include "engine/world/SceneLoader.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

Resources::Resources(Engine& engine, std::filesystem::path root)
    : engine_(engine), root_(std::move(root)) {}

// Both paths are made canonical first, then compared. With folder /g/assets, the file
// /g/assets/a.png becomes "a.png" and passes, while /g/b.png becomes "../b.png" and fails. The
// file need not exist, and a path that cannot be examined counts as outside.
bool insideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    std::filesystem::path realFile = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    std::filesystem::path inside = realFile.lexically_relative(realFolder);
    return !inside.empty() && *inside.begin() != "..";
}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path,
                                                        std::string_view extension,
                                                        std::string& error) const {
    std::filesystem::path p{std::string(path)};
    if (path.empty()) {
        error = "empty resource path";
        return std::nullopt;
    }
    // Paths end up in error lines, which must stay one short line.
    if (path.size() > kMaxResourcePath || printable(path) != path) {
        error = "resource path '" + excerpt(path) +
                "' is not a file name (control characters, or longer than " +
                std::to_string(kMaxResourcePath) + " characters)";
        return std::nullopt;
    }
    // Joining root_ with an absolute path would drop root_ altogether. The root name and root
    // directory are tested separately because on Windows "C:x" and "/x" each have one without
    // being absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "resource path '" + excerpt(path) + "' is absolute; paths are relative to " +
                root_.string();
        return std::nullopt;
    }
    // Whole steps are compared, so "a..b" is allowed, but "a/../b" is refused although it would
    // stay inside.
    for (const auto& part : p)
        if (part == "..") {
            error = "resource path '" + excerpt(path) + "' leaves " + root_.string();
            return std::nullopt;
        }
    // The extension is appended to the text, so a dot in the name survives: "rock.v2" becomes
    // "rock.v2.png".
    std::filesystem::path file = root_ / (std::string(path) + std::string(extension));
    // The text of the path stays inside; a symbolic link on the way may still lead out.
    if (!insideFolder(file, engine_.options().assetsDir)) {
        error = "resource path '" + excerpt(path) + "' leads out of " +
                engine_.options().assetsDir.string() + " through a symbolic link";
        return std::nullopt;
    }
    return file;
}

Template Resources::loadTemplate(std::string_view path) {
    std::string error;
    Template t = loadTemplate(path, error);
    if (!t) engine_.log().write(Log::Level::Error, error);
    return t;
}

Texture Resources::loadTexture(std::string_view path) {
    std::string error;
    Texture t = loadTexture(path, error);
    if (!t) engine_.log().write(Log::Level::Error, error);
    return t;
}

Template Resources::loadTemplate(std::string_view path, std::string& error) {
    // A cached template that no longer tests as valid is read again and replaced.
    if (auto it = templates_.find(path); it != templates_.end() && it->second) return it->second;
    auto file = resolve(path, ".json", error);
    if (!file) return {};
    if (loading_.count(path)) {
        error = "template '" + excerpt(path) + "' contains itself";
        return {};
    }
    // Each template a template names is read inside the read of the one naming it.
    if (loading_.size() >= kMaxTemplateNesting) {
        error = "template '" + excerpt(path) + "': templates name templates more than " +
                std::to_string(kMaxTemplateNesting) + " deep";
        return {};
    }
    std::string text;
    if (!readFile(*file, text)) {
        error = "missing template '" + excerpt(path) + "' (" + file->string() + ")";
        return {};
    }
    loading_.emplace(path);
    SceneLoader loader(engine_.world(), engine_.registry(), *this,
                       engine_.scenes().project().layers, engine_.scenes().sectionNames());
    Object* root = nullptr;
    bool ok = loader.parseTemplate(text, file->string(), root, error);
    // Taken out before the result is checked, so a failed read does not make the next attempt look
    // like a template containing itself.
    loading_.erase(loading_.find(path));
    if (!ok) return {};
    engine_.world().makeTemplate(*root);
    Template t{Ref<Object>(root), std::string(path)};
    templates_[std::string(path)] = t;
    return t;
}

Texture Resources::loadTexture(std::string_view path, std::string& error) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto file = resolve(path, ".png", error);
    if (!file) return {};
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* pixels = stbi_load(file->string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = "missing or unreadable texture '" + excerpt(path) + "' (" + file->string() +
                "): " + stbi_failure_reason();
        return {};
    }
    auto data = std::make_shared<TextureData>();
    data->path = std::string(path);
    data->width = w;
    data->height = h;
    // Four bytes per pixel: 2 by 3 pixels make 24 bytes. The cast comes first so that the product
    // is computed in size_t.
    data->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    Texture t{data};
    textures_[std::string(path)] = t;
    return t;
}

}  // namespace rs::engine
