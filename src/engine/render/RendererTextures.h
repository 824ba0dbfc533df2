#pragma once
// GPU copies of the resource store's textures, made on first use and kept as long as the
// presentation layer: the store keeps its textures for the whole run too.
#include <map>
#include <memory>

#include "core/resources.h"

namespace rs::engine {

class RendererTextures {
public:
    RendererTextures() = default;
    ~RendererTextures();
    RendererTextures(const RendererTextures&) = delete;
    RendererTextures& operator=(const RendererTextures&) = delete;

    // The GL name of the texture, or 0 for an empty one.
    unsigned idOf(const Texture& texture);
    // A 1 x 1 white texture, for untextured draws through the same shader.
    unsigned white();

private:
    std::map<std::shared_ptr<const TextureData>, unsigned> ids_;
    unsigned white_ = 0;
};

}  // namespace rs::engine
