#pragma once
// Where the UI may lay out on the current screen: the layout scale (core/ui.h ui::scale) and
// the clear area left by the banner advertisements' bands. A band spans the screen's whole
// width, whatever the banner's own width, so a HUD corner never slides under a wider banner on
// another phone; it is kept from the banner's request on, so nothing jumps when it loads.
#include <span>

#include "core/ui.h"

namespace rs::engine {

class Engine;

struct ScreenArea {
    float width = 0, height = 0;  // pixels
    float scale = 1;              // screen pixels per layout pixel
    Rect clear;                   // pixels from the bottom left
};

float layoutScale(float width, float height);
// The screen less the bands, each taken from the edge (bottom or top) it touches.
Rect clearOfBands(float width, float height, std::span<const Rect> bands);
ScreenArea screenArea(Engine& engine);

}  // namespace rs::engine
