#pragma once
// The resource store: templates and textures by path under assets/resources, without the
// file extension ("Weap_Icons/Tommy_img"). A path that is absolute or leaves that folder is
// refused. A missing resource reads as empty and logs one line naming the path.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/object.h"

namespace rs {

struct TextureData {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

struct Texture {
    std::shared_ptr<const TextureData> data;
    explicit operator bool() const { return data != nullptr; }
};

Template loadTemplate(std::string_view path);
Texture loadTexture(std::string_view path);

}  // namespace rs
