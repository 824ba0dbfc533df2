#pragma once
// Draws the UI model with Dear ImGui's draw lists: the tree of live UI objects in scene order
// (parents under their children), images with their fill, raw images, labels with alignment
// and size, buttons greyed while not interactable, then the GUI pass's textures on top.
// Clicks never go through here: the UI module turns pointer presses into button clicks.
#include <filesystem>
#include <string>

struct ImDrawList;
struct ImFont;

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

void drawUiModel(ImDrawList& list, Engine& engine, RendererTextures& textures, const UiFonts& fonts,
                 float screenHeight);
void drawGuiCommands(ImDrawList& list, Engine& engine, RendererTextures& textures);

// Text at a size in pixels, with the nearer of the two fonts.
void drawText(ImDrawList& list, const UiFonts& fonts, float size, float x, float y, unsigned color,
              const char* text);
float textWidth(const UiFonts& fonts, float size, const char* text);

}  // namespace rs::engine
