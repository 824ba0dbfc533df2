#pragma once
// The picture in the current framebuffer, saved as a PNG.
#include <filesystem>
#include <string>

namespace rs::engine {

// Reads the drawn frame (before it is swapped away) and writes it; false and the reason on
// failure.
bool saveScreenshot(const std::filesystem::path& file, int width, int height, std::string& error);

}  // namespace rs::engine
