/*
 * Uploads a texture the first time it is asked for and returns the cached GL name after that. A GL
 * context must be current for uploads and when the destructor frees the names.
 */
#include "engine/render/RendererTextures.h"

#include <cstdint>

#include "engine/render/RendererGl.h"

namespace rs::engine {

namespace {

// Leaves the new texture bound to the active unit and the unpack alignment at 1.
GLuint upload(int width, int height, const uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

}  // namespace

RendererTextures::~RendererTextures() {
    for (auto& [data, id] : ids_) glDeleteTextures(1, &id);
    if (white_) glDeleteTextures(1, &white_);
}

// Textures sharing one data object share one GL name. The shared_ptr kept as key stops the address
// from being reused for other pixels.
unsigned RendererTextures::idOf(const Texture& texture) {
    const auto& data = texture.data;
    // The upload would read past the end of a short buffer: 2 x 2 pixels need 16 bytes.
    if (!data || data->width <= 0 || data->height <= 0 ||
        data->rgba.size() < static_cast<size_t>(data->width) * data->height * 4)
        return 0;
    auto it = ids_.find(data);
    if (it != ids_.end()) return it->second;
    GLuint id = upload(data->width, data->height, data->rgba.data());
    ids_.emplace(data, id);
    return id;
}

unsigned RendererTextures::white() {
    if (!white_) {
        const uint8_t px[4] = {255, 255, 255, 255};
        white_ = upload(1, 1, px);
    }
    return white_;
}

}  // namespace rs::engine
