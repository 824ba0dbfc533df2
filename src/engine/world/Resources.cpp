#include "engine/world/Resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>

#include "engine/Engine.h"
#include "engine/world/SceneLoader.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

Resources::Resources(Engine& engine, std::filesystem::path root)
    : engine_(engine), root_(std::move(root)) {}

std::optional<std::filesystem::path> Resources::resolve(std::string_view path,
                                                        std::string_view extension,
                                                        std::string& error) const {
    std::filesystem::path p{std::string(path)};
    if (path.empty()) {
        error = "empty resource path";
        return std::nullopt;
    }
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "resource path '" + std::string(path) + "' is absolute; paths are relative to " +
                root_.string();
        return std::nullopt;
    }
    for (const auto& part : p)
        if (part == "..") {
            error = "resource path '" + std::string(path) + "' leaves " + root_.string();
            return std::nullopt;
        }
    return root_ / (std::string(path) + std::string(extension));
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
    if (auto it = templates_.find(path); it != templates_.end() && it->second) return it->second;
    auto file = resolve(path, ".json", error);
    if (!file) return {};
    if (loading_.count(path)) {
        error = "template '" + std::string(path) + "' contains itself";
        return {};
    }
    std::string text;
    if (!readFile(*file, text)) {
        error = "missing template '" + std::string(path) + "' (" + file->string() + ")";
        return {};
    }
    loading_.emplace(path);
    SceneLoader loader(engine_.world(), engine_.registry(), *this,
                       engine_.scenes().project().layers, engine_.scenes().sectionNames());
    Object* root = nullptr;
    bool ok = loader.parseTemplate(text, file->string(), root, error);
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
    stbi_uc* pixels = stbi_load(file->string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = "missing or unreadable texture '" + std::string(path) + "' (" + file->string() +
                "): " + stbi_failure_reason();
        return {};
    }
    auto data = std::make_shared<TextureData>();
    data->path = std::string(path);
    data->width = w;
    data->height = h;
    data->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    Texture t{data};
    textures_[std::string(path)] = t;
    return t;
}

}  // namespace rs::engine
