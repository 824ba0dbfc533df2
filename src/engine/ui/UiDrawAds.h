#pragma once
// The advertising service's overlays: banner strips at their place, and the full-screen
// interstitial or rewarded advertisement with its countdown and its close control.
namespace rs::engine {

class Engine;
struct UiFonts;

// Inside an ImGui frame. True while a full-screen advertisement covers the game, so the
// pointer belongs to it and not to the game underneath.
bool drawAdOverlays(Engine& engine, const UiFonts& fonts, float width, float height);

}  // namespace rs::engine
