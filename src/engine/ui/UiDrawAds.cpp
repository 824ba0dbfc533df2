/*
 * Draws what the ad service currently shows, using ImGui. drawAdOverlays asks the service for its
 * overlay on each call and takes one of two paths. With no overlay it paints the banner strips
 * into the foreground draw list and returns false; with one it opens a covering window, leaves the
 * banners out and returns true. No state is kept here, and the close button is the one place that
 * acts on the service.
 */
#include "engine/ui/UiDrawAds.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/ads/AdService.h"
#include "engine/ui/UiDraw.h"

namespace rs::engine {

namespace {

void drawBanners(ImDrawList& list, const AdServiceModule& ads, const UiFonts& fonts, float height) {
    for (const Rect& r : ads.bannerStrips()) {
        // Strips are measured from the bottom edge with y up, while ImGui's y runs down. At height
        // 720, a strip at y 0 that is 50 high spans 670 to 720.
        ImVec2 p0{r.x, height - (r.y + r.height)}, p1{r.x + r.width, height - r.y};
        list.AddRectFilled(p0, p1, IM_COL32(245, 245, 240, 255));
        list.AddRect(p0, p1, IM_COL32(120, 120, 120, 255));
        const char* text = "Advertisement";
        float size = std::min(22.0f, r.height * 0.6f);
        float w = textWidth(fonts, size, text);
        drawText(list, fonts, size, (p0.x + p1.x - w) / 2, (p0.y + p1.y - size) / 2,
                 IM_COL32(60, 60, 60, 255), text);
        list.AddRectFilled({p0.x + 4, p0.y + 4}, {p0.x + 28, p0.y + 18},
                           IM_COL32(250, 200, 40, 255));
        drawText(list, fonts, 12, p0.x + 8, p0.y + 5, IM_COL32(40, 40, 40, 255), "Ad");
    }
}

std::string overlayLine(const AdOverlay& o) {
    if (o.kind == AdOverlay::Kind::Interstitial) return "Advertisement";
    // Rounded up, so the count does not show 0 while time remains: 4.2 seconds left reads 5 s, and
    // 0.2 reads 1 s.
    if (o.countdown() > 0)
        return "Reward in " + std::to_string(static_cast<int>(std::ceil(o.countdown()))) + " s";
    return "Reward earned";
}

}  // namespace

bool drawAdOverlays(Engine& engine, const UiFonts& fonts, float width, float height) {
    AdServiceModule* ads = engine.module<AdServiceModule>();
    if (!ads) return false;
    const auto& overlay = ads->overlay();
    if (!overlay) {
        drawBanners(*ImGui::GetForegroundDrawList(), *ads, fonts, height);
        return false;
    }

    // A window of its own, so ImGui takes the pointer and the game beneath sees none of it.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, height});
    ImGui::SetNextWindowBgAlpha(0.94f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##advertisement", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImDrawList& w = *ImGui::GetWindowDrawList();
    w.AddRectFilledMultiColor({0, 0}, {width, height}, IM_COL32(30, 40, 90, 255),
                              IM_COL32(30, 40, 90, 255), IM_COL32(90, 30, 70, 255),
                              IM_COL32(90, 30, 70, 255));
    std::string title = overlay->kind == AdOverlay::Kind::Rewarded ? "Rewarded video" : "Sponsored";
    float tw = textWidth(fonts, 56, title.c_str());
    drawText(w, fonts, 56, (width - tw) / 2, height * 0.35f, IM_COL32(255, 255, 255, 255),
             title.c_str());
    std::string line = overlayLine(*overlay);
    float lw = textWidth(fonts, 28, line.c_str());
    drawText(w, fonts, 28, (width - lw) / 2, height * 0.35f + 80, IM_COL32(230, 230, 230, 255),
             line.c_str());
    if (overlay->length > 0) {
        // The length check above prevents a division by zero, and the clamp keeps the bar inside
        // its track once elapsed passes length. 15 of 30 seconds fills half.
        float done = std::min(1.0f, overlay->elapsed / overlay->length);
        ImVec2 p0{width * 0.25f, height * 0.62f}, p1{width * 0.75f, height * 0.62f + 10};
        w.AddRectFilled(p0, p1, IM_COL32(255, 255, 255, 60), 5);
        w.AddRectFilled(p0, {p0.x + (p1.x - p0.x) * done, p1.y}, IM_COL32(255, 210, 60, 255), 5);
    }
    ImGui::SetCursorPos({width - 150, 24});
    // Just the label depends on the countdown; the button calls closeOverlay in either case.
    const char* close = overlay->kind == AdOverlay::Kind::Rewarded && overlay->countdown() > 0
                            ? "Skip"
                            : "Close  X";
    // The overlay is not read after this call. End and PopStyleVar must run whether or not the
    // button was pressed, or ImGui's stacks become unbalanced.
    if (ImGui::Button(close, {126, 48})) ads->closeOverlay();
    ImGui::End();
    ImGui::PopStyleVar();
    return true;
}

}  // namespace rs::engine
