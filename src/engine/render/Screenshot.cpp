#include "engine/render/Screenshot.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/RendererGl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace rs::engine {

bool saveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "screenshot: the window has no area";
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run from the bottom; PNG rows from the top. Alpha is made opaque so viewers show
    // the frame as the window did.
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[(height - 1 - y) * row], row, &flipped[y * row]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "screenshot: cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace rs::engine
