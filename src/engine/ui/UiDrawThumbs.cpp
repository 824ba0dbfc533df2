/*
 * Draws the thumb stick and the round buttons onto ImGui's foreground list, from the geometry of
 * the controls module and the live state of its router, and changes neither.
 */
#include "engine/ui/UiDrawThumbs.h"

#include <imgui.h>

#include "engine/presentation/PresentationControls.h"
#include "engine/ui/UiDraw.h"

namespace rs::engine {

void drawThumbControls(const ThumbControlsModule& thumbs, const UiFonts& fonts) {
    if (!thumbs.layout() || !thumbs.shown()) return;
    ThumbGeometry g = thumbs.geometry();
    const ThumbRouter& r = thumbs.router();
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    // The geometry has its origin at the bottom left, ImGui at the top left.
    auto screen = [&g](Vec2 p) { return ImVec2{p.x, g.height - p.y}; };
    if (g.stick) {
        ImVec2 centre = screen(r.stickHeld() ? r.stickCentre() : g.stickHome);
        float radius = g.stickRadius;
        Vec2 v = r.stickValue();
        list.AddCircleFilled(centre, radius, IM_COL32(255, 255, 255, 40), 48);
        list.AddCircle(centre, radius, IM_COL32(255, 255, 255, 110), 48, 3);
        // At a value of length 1 the knob's centre is 0.6 of the radius out, and its own 0.4 makes
        // it just touch the ring.
        list.AddCircleFilled({centre.x + v.x * radius * 0.6f, centre.y - v.y * radius * 0.6f},
                             radius * 0.4f, IM_COL32(255, 255, 255, 130), 32);
    }
    for (const ThumbCircle& b : g.buttons) {
        ImVec2 mid = screen(b.centre);
        bool down = r.held(b.name);
        list.AddCircleFilled(mid, b.radius,
                             down ? IM_COL32(255, 210, 60, 170) : IM_COL32(0, 0, 0, 90), 32);
        list.AddCircle(mid, b.radius, IM_COL32(255, 255, 255, 150), 32, 2);
        // Sized to the button, so a short word reads at a glance and a longer one still fits.
        float size = b.radius * (b.label.size() > 6 ? 0.32f : 0.4f);
        // Measured at the same size as it is drawn, so that half the width centres the label.
        float w = textWidth(fonts, size, b.label.c_str());
        drawText(list, fonts, size, mid.x - w / 2, mid.y - size / 2, IM_COL32(255, 255, 255, 230),
                 b.label.c_str());
    }
}

}  // namespace rs::engine
