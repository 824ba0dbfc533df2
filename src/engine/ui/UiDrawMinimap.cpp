/*
 * Paints the map from back to front: backing plate, picture, icon dots, heading arrow, frame.
 * Offsets in world x and z from the view's centre become pixels through one scale, and a clip
 * rectangle cuts off dots that reach past the edge.
 */
#include "engine/ui/UiDrawMinimap.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>

namespace rs::engine {

void drawMinimap(ImDrawList& list, unsigned texture, const gui::MapView& v) {
    float side = v.rect.width;
    ImVec2 p0{v.rect.x, v.rect.y}, p1{v.rect.x + side, v.rect.y + side};
    ImVec2 mid{v.rect.x + side / 2, v.rect.y + side / 2};
    // halfExtent is the world distance from centre to edge. A 200 pixel side with halfExtent 50
    // gives 2 pixels per unit, so an icon 10 units along +x sits 20 pixels right.
    float scale = side / 2 / v.halfExtent;
    list.AddRectFilled({p0.x - 3, p0.y - 3}, {p1.x + 3, p1.y + 3}, IM_COL32(0, 0, 0, 150), 4);
    if (texture)
        // The offscreen picture has its first row at the bottom.
        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), p0, p1, {0, 1},
                      {1, 0});
    list.PushClipRect(p0, p1, true);
    for (const gui::MapIcon& icon : v.icons) {
        ImVec2 at{mid.x + (icon.position.x - v.centre.x) * scale,
                  mid.y - (icon.position.z - v.centre.z) * scale};
        auto c = [](float x) { return static_cast<int>(std::lround(x * 255)); };
        list.AddCircleFilled(at, icon.size / 2 + 1, IM_COL32(0, 0, 0, 200));
        list.AddCircleFilled(at, icon.size / 2,
                             IM_COL32(c(icon.color.r), c(icon.color.g), c(icon.color.b), 255));
    }
    float len = std::hypot(v.heading.x, v.heading.z);
    // A heading of almost no length has no direction to normalise, so no arrow is drawn.
    if (len > 1e-4f) {
        ImVec2 f{v.heading.x / len, -v.heading.z / len}, r{-f.y, f.x};
        list.AddTriangleFilled({mid.x + f.x * 9, mid.y + f.y * 9},
                               {mid.x - f.x * 6 + r.x * 6, mid.y - f.y * 6 + r.y * 6},
                               {mid.x - f.x * 6 - r.x * 6, mid.y - f.y * 6 - r.y * 6},
                               IM_COL32(80, 220, 255, 255));
    }
    list.PopClipRect();
    list.AddRect(p0, p1, IM_COL32(255, 255, 255, 180), 0, 0, 2);
}

}  // namespace rs::engine
