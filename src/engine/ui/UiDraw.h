#pragma once
// Draws the UI model with Dear ImGui's draw lists: the tree of live UI objects in scene order
// (parents under their children), images with their fill, raw images, labels with alignment
// and size, buttons and sliders greyed while not interactable, camera views (round for a
// scope), and the GUI pass's textures each in the place of the object that drew it, so a
// panel later in the tree covers them (UiModule::drawOrder).
// Clicks never go through here: the UI module turns pointer presses into button clicks.
#include <filesystem>
#include <functional>
#include <string>

struct ImDrawList;
struct ImFont;

namespace rs {
class Camera;
}

namespace rs::engine {

class Engine;
class RendererTextures;

struct UiFonts {
    ImFont* small = nullptr;  // crisp at HUD sizes
    ImFont* large = nullptr;  // titles
};

// Loads the game's UI font file (shipped with the assets) into the current ImGui context's
// atlas at its two sizes. A file that is missing or not a font sets `error` and gives ImGui's
// own small font instead, so the UI still shows.
UiFonts loadUiFonts(const std::filesystem::path& file, std::string& error);

// Renders what a camera sees into a picture of width x height pixels and gives its texture
// (0 when it cannot); camera views (CameraView) draw through it.
using CameraViewSource = std::function<unsigned(const Camera& camera, int width, int height)>;

void drawUiModel(ImDrawList& list, Engine& engine, RendererTextures& textures, const UiFonts& fonts,
                 float screenHeight, const CameraViewSource& views);

// Text at a size in pixels, with the nearer of the two fonts.
void drawText(ImDrawList& list, const UiFonts& fonts, float size, float x, float y, unsigned color,
              const char* text);
float textWidth(const UiFonts& fonts, float size, const char* text);

}  // namespace rs::engine
