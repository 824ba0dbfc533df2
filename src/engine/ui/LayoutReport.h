#pragma once
// Where everything visible is on the screen now, for the report: the screen, its clear area,
// the banners, the minimap's square, the thumb controls and every shown UI element with its
// rectangle and kind in the order they are drawn, so tests and tools can check a layout on any
// shape without a window.
// Rectangles are [x, y, width, height] in pixels from the bottom left. An element is shown
// while its object is active and it draws something: an image or raw image that is not fully
// transparent, a label with text, a live camera view; an enabled button counts even when it
// draws nothing, as a finger can still hit it.
#include <nlohmann/json_fwd.hpp>

namespace rs::engine {

class Engine;

nlohmann::json layoutReport(Engine& engine);

}  // namespace rs::engine
