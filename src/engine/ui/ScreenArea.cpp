/*
 * Works out the layout scale and the clear area from the screen's size and the advertisement
 * bands. screenArea computes both afresh on each call and keeps nothing, so a new size or band
 * shows at the next call. The functions in rs::ui pass its results on, with stand-alone answers
 * while no engine exists.
 */
#include "engine/ui/ScreenArea.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/ads/AdService.h"

namespace rs::engine {

float layoutScale(float width, float height) {
    // A screen without a size would give a scale of zero or less, so it counts as 1.
    if (width <= 0 || height <= 0) return 1;
    // The smaller ratio makes the whole layout fit both ways.
    return std::min(width / ui::kLayoutWidth, height / ui::kLayoutHeight);
}

Rect clearOfBands(float width, float height, std::span<const Rect> bands) {
    float bottom = 0, top = height;
    for (const Rect& b : bands) {
        // With height 1000, a band at y 0 and one at y 900, each 100 high, leave y 100 and height
        // 800. Bands that meet or overlap leave height 0, not a negative one.
        if (b.y <= 0)
            bottom = std::max(bottom, b.y + b.height);
        else
            top = std::min(top, b.y);
    }
    return {0, bottom, width, std::max(0.0f, top - bottom)};
}

ScreenArea screenArea(Engine& engine) {
    auto [w, h] = engine.screenSize
                      ? engine.screenSize()
                      : std::pair{engine.options().screenWidth, engine.options().screenHeight};
    ScreenArea a;
    a.width = static_cast<float>(w);
    a.height = static_cast<float>(h);
    a.scale = layoutScale(a.width, a.height);
    std::vector<Rect> bands;
    if (auto* ads = engine.module<AdServiceModule>()) bands = ads->bannerBands();
    a.clear = clearOfBands(a.width, a.height, bands);
    return a;
}

}  // namespace rs::engine

namespace rs::ui {

float scale() {
    return engine::Engine::exists() ? engine::screenArea(engine::Engine::current()).scale : 1;
}

Rect clearArea() {
    // Matches scale() returning 1: pixels and layout units are then the same.
    if (!engine::Engine::exists()) return {0, 0, kLayoutWidth, kLayoutHeight};
    return engine::screenArea(engine::Engine::current()).clear;
}

}  // namespace rs::ui
