/*
 * Draws a square map in layers that each cover the one before: a dark backing, the picture if
 * there is one, the icons, the viewer's arrow and a light frame. World positions go through one
 * mapping from x and z to pixels, with the view's centre in the middle and larger z higher up. It
 * keeps no state and reads nothing but its arguments.
 */
#include "engine/ui/UiDrawMinimap.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rs::engine {

namespace {

// The alpha of the icon's colour is ignored.
ImU32 opaque(Color c) {
    auto b = [](float x) { return static_cast<int>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), 255);
}

// Each mark on a dark rim, so it reads on grass and on sand alike.
void drawIcon(ImDrawList& list, ImVec2 at, const gui::MapIcon& icon) {
    // The icon's size is its full width in pixels; the rim adds one more on the outside.
    float r = icon.size / 2;
    ImU32 rim = IM_COL32(0, 0, 0, 200), fill = opaque(icon.color);
    switch (icon.shape) {
        case MapIconShape::Dot:
            list.AddCircleFilled(at, r + 1, rim);
            list.AddCircleFilled(at, r, fill);
            break;
        case MapIconShape::Square:
            list.AddRectFilled({at.x - r - 1, at.y - r - 1}, {at.x + r + 1, at.y + r + 1}, rim);
            list.AddRectFilled({at.x - r, at.y - r}, {at.x + r, at.y + r}, fill);
            break;
        // Both rims come before both fills, or the second rim would cut a dark line across the
        // first bar. A size of 10 gives arms of 6 and a half thickness of 2.25.
        case MapIconShape::Cross: {
            float arm = r + 1, bar = std::max(1.5f, r * 0.45f);
            list.AddRectFilled({at.x - arm - 1, at.y - bar - 1}, {at.x + arm + 1, at.y + bar + 1},
                               rim);
            list.AddRectFilled({at.x - bar - 1, at.y - arm - 1}, {at.x + bar + 1, at.y + arm + 1},
                               rim);
            list.AddRectFilled({at.x - arm, at.y - bar}, {at.x + arm, at.y + bar}, fill);
            list.AddRectFilled({at.x - bar, at.y - arm}, {at.x + bar, at.y + arm}, fill);
            break;
        }
    }
}

}  // namespace

void drawMinimap(ImDrawList& list, unsigned texture, const gui::MapView& v) {
    // The map is square: the rectangle's height is not used.
    float side = v.rect.width;
    ImVec2 p0{v.rect.x, v.rect.y}, p1{v.rect.x + side, v.rect.y + side};
    ImVec2 mid{v.rect.x + side / 2, v.rect.y + side / 2};
    // Pixels per world unit: a side of 200 and a half extent of 50 give 2, so an icon 10 units
    // east of the centre lies 20 pixels to the right. The half extent must not be 0.
    float scale = side / 2 / v.halfExtent;
    auto onMap = [&](Vec3 world) {
        return ImVec2{mid.x + (world.x - v.centre.x) * scale,
                      mid.y - (world.z - v.centre.z) * scale};
    };
    list.AddRectFilled({p0.x - 3, p0.y - 3}, {p1.x + 3, p1.y + 3}, IM_COL32(0, 0, 0, 150), 4);
    if (texture)
        // The offscreen picture has its first row at the bottom.
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), p0, p1, {0, 1},
                      {1, 0});
    // Marks beyond the map's range are cut off at its edge, not moved onto it.
    list.PushClipRect(p0, p1, true);
    for (const gui::MapIcon& icon : v.icons) drawIcon(list, onMap(icon.position), icon);
    float len = std::hypot(v.heading.x, v.heading.z);
    // A heading without length has no direction and would divide by zero, so no arrow is drawn.
    if (len > 1e-4f) {
        // The viewer is the only arrow, larger than any mark and outlined.
        ImVec2 at = onMap(v.viewer);
        float k = std::max(1.0f, side / 200);
        // z is negated because pixels grow downwards; r is f turned by a quarter, for the two rear
        // corners.
        ImVec2 f{v.heading.x / len, -v.heading.z / len}, r{-f.y, f.x};
        ImVec2 tip{at.x + f.x * 11 * k, at.y + f.y * 11 * k};
        ImVec2 left{at.x - f.x * 7 * k + r.x * 7 * k, at.y - f.y * 7 * k + r.y * 7 * k};
        ImVec2 right{at.x - f.x * 7 * k - r.x * 7 * k, at.y - f.y * 7 * k - r.y * 7 * k};
        list.AddTriangleFilled(tip, left, right, IM_COL32(80, 220, 255, 255));
        list.AddTriangle(tip, left, right, IM_COL32(0, 0, 0, 220), 1.5f);
    }
    list.PopClipRect();
    list.AddRect(p0, p1, IM_COL32(255, 255, 255, 180), 0, 0, 2);
}

}  // namespace rs::engine
