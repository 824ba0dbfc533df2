#include "engine/ui/UiDrawThumbs.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/ui/UiDraw.h"

namespace rs::engine {

namespace {

constexpr float kStickRadius = 90, kButton = 78, kGap = 12, kMargin = 40;

void feedStick(VirtualInput& input, Vec2 value, ThumbState& state) {
    if (value == state.stick) return;
    input.setAxis("Horizontal", value.x);
    input.setAxis("Vertical", value.y);
    state.stick = value;
}

void stick(VirtualInput& input, float height, ThumbState& state) {
    ImVec2 centre{kMargin + kStickRadius, height - kMargin - kStickRadius};
    ImGui::SetCursorScreenPos({centre.x - kStickRadius, centre.y - kStickRadius});
    ImGui::InvisibleButton("##stick", {2 * kStickRadius, 2 * kStickRadius});
    Vec2 value;
    if (ImGui::IsItemActive()) {
        ImVec2 m = ImGui::GetIO().MousePos;
        value = {(m.x - centre.x) / kStickRadius, (centre.y - m.y) / kStickRadius};
        float len = std::hypot(value.x, value.y);
        if (len > 1) value = value * (1 / len);
    }
    feedStick(input, value, state);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled(centre, kStickRadius, IM_COL32(255, 255, 255, 40), 48);
    list.AddCircle(centre, kStickRadius, IM_COL32(255, 255, 255, 110), 48, 3);
    list.AddCircleFilled(
        {centre.x + value.x * kStickRadius * 0.6f, centre.y - value.y * kStickRadius * 0.6f},
        kStickRadius * 0.4f, IM_COL32(255, 255, 255, 130), 32);
}

void button(VirtualInput& input, const std::string& name, ImVec2 at, const UiFonts& fonts,
            ThumbState& state) {
    ImGui::SetCursorScreenPos(at);
    ImGui::InvisibleButton(("##" + name).c_str(), {kButton, kButton});
    bool down = ImGui::IsItemActive();
    if (state.held[name] != down) {
        input.setButton(name, down);
        state.held[name] = down;
    }
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ImVec2 mid{at.x + kButton / 2, at.y + kButton / 2};
    list.AddCircleFilled(mid, kButton / 2,
                         down ? IM_COL32(255, 210, 60, 170) : IM_COL32(0, 0, 0, 90), 32);
    list.AddCircle(mid, kButton / 2, IM_COL32(255, 255, 255, 150), 32, 2);
    float size = name.size() > 6 ? 14.0f : 18.0f;
    float w = textWidth(fonts, size, name.c_str());
    drawText(list, fonts, size, mid.x - w / 2, mid.y - size / 2, IM_COL32(255, 255, 255, 230),
             name.c_str());
}

}  // namespace

void drawThumbControls(VirtualInput& input, const ThumbLayout& layout, const UiFonts& fonts,
                       float width, float height, ThumbState& state) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, height});
    ImGui::SetNextWindowBgAlpha(0);
    // A press outside every control still reaches the game (the presentation layer routes the
    // pointer by ImGui's hovered item, not by its windows), so drags keep turning the view.
    ImGui::Begin("##thumbs", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (layout.stick) stick(input, height, state);
    int perRow = std::max(1, static_cast<int>((width / 2 - kMargin) / (kButton + kGap)));
    perRow = std::min(perRow, 5);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
        ImVec2 at{width - kMargin - (col + 1) * kButton - col * kGap,
                  height - kMargin - (row + 1) * kButton - row * kGap};
        button(input, layout.buttons[i], at, fonts, state);
    }
    ImGui::End();
}

}  // namespace rs::engine
