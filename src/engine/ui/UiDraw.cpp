/*
 * Turns the tree of live UI objects into ImGui draw calls. drawUiModel asks the UI module for its
 * layers, bottom first, and hands an object to drawOwn or a GUI texture to drawGuiTexture. drawOwn
 * flips the object's rectangle into ImGui's top-left coordinates once and passes that box to the
 * drawing function for the component's type. Text goes through drawText and textWidth, which
 * choose their font by the same rule, so measured and drawn text agree. Nothing is kept between
 * calls here: the fonts come from loadUiFonts and are passed in by the caller.
 */
#include "engine/ui/UiDraw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/scene.h"
#include "core/ui.h"
#include "engine/Engine.h"
#include "engine/render/RendererTextures.h"
#include "engine/ui/Ui.h"

namespace rs::engine {

namespace {

// Pixel heights at which the two fonts are rasterised; fontFor changes from one to the other above
// 22 * 1.4 = 30.8 pixels.
constexpr float kSmallFont = 22, kLargeFont = 56;
// Latin-1, and the minus sign that a "Zoom −" button shows.
constexpr ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2212, 0x2212, 0};

// Channels outside 0..1 are clamped before scaling, since IM_COL32 packs them by shifting and a
// larger value would spill into its neighbour. A channel of 0.5 becomes 128.
ImU32 colorOf(Color c) {
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The name is widened to pointer size first, because ImTextureID may be a pointer type.
ImTextureID textureId(unsigned gl) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl));
}

// UI rectangles have their origin at the bottom left; ImGui at the top left.
ImVec4 corners(const Rect& r, float screenHeight) {
    // x and y of the result are the top left, z and w the bottom right. On a screen 1080 high, a
    // rectangle with y 100 and height 50 spans 930 to 980.
    return {r.x, screenHeight - (r.y + r.height), r.x + r.width, screenHeight - r.y};
}

// Looks for the button on the image's own object. A channel of 1 becomes 0.7 and one of 0 becomes
// 0.2, so dark and light both move towards grey, and the alpha drops to 0.6 of itself.
Color greyedIfInert(const Object& o, Color c) {
    if (Button* b = o.component<Button>(); b && !b->interactable)
        return {c.r * 0.5f + 0.2f, c.g * 0.5f + 0.2f, c.b * 0.5f + 0.2f, c.a * 0.6f};
    return c;
}

// A pie that starts at twelve o'clock and grows clockwise, since y points down here. Its radius is
// half the diagonal, so that it reaches the corners, and the clip rectangle cuts off what lies
// outside the box.
void radialFill(ImDrawList& list, ImVec4 box, float amount, ImU32 color) {
    ImVec2 centre{(box.x + box.z) / 2, (box.y + box.w) / 2};
    float radius = std::hypot(box.z - box.x, box.w - box.y) / 2;
    constexpr float kTop = -kPi / 2;
    list.PushClipRect({box.x, box.y}, {box.z, box.w}, true);
    list.PathLineTo(centre);
    // An amount of 0.25 ends at angle 0, which is three o'clock.
    list.PathArcTo(centre, radius, kTop, kTop + amount * 2 * kPi, 48);
    list.PathFillConvex(color);
    list.PopClipRect();
}

void drawImage(ImDrawList& list, const Image& image, RendererTextures& textures, ImVec4 box) {
    float fill = image.fillAmount();
    Color c = greyedIfInert(image.object(), image.color);
    // The fill amount counts only when a fill method is set; without one the image is drawn whole
    // whatever the amount is.
    if (c.a <= 0 || (image.fillMethod != FillMethod::None && fill <= 0)) return;
    ImU32 color = colorOf(c);
    // A partial radial fill is a flat colour without the texture. At 1 the image goes on to the
    // plain path below, where the texture is used.
    if (image.fillMethod == FillMethod::Radial && fill < 1) {
        radialFill(list, box, fill, color);
        return;
    }
    ImVec2 uv0{0, 0}, uv1{1, 1};
    // The box and the texture coordinates are cut by the same fraction, so the picture is cropped
    // and not squeezed. A box from x 100 to 300 filled to 0.25 ends at 150 and shows the left
    // quarter of the texture. A vertical fill keeps the bottom edge and grows upwards.
    if (image.fillMethod == FillMethod::Horizontal) {
        box.z = box.x + (box.z - box.x) * fill;
        uv1.x = fill;
    } else if (image.fillMethod == FillMethod::Vertical) {
        box.y = box.w - (box.w - box.y) * fill;
        uv0.y = 1 - fill;
    }
    // A texture id of 0 means there is none to draw, and the box is filled with the colour
    // instead.
    if (unsigned tex = textures.idOf(image.texture))
        list.AddImage(textureId(tex), {box.x, box.y}, {box.z, box.w}, uv0, uv1, color);
    else
        list.AddRectFilled({box.x, box.y}, {box.z, box.w}, color);
}

// Unlike drawImage, a raw image knows no fill and is not greyed with a button on its object.
void drawRawImage(ImDrawList& list, const RawImage& image, RendererTextures& textures, ImVec4 box) {
    ImU32 color = colorOf(image.color);
    if (unsigned tex = textures.idOf(image.texture))
        list.AddImage(textureId(tex), {box.x, box.y}, {box.z, box.w}, {0, 0}, {1, 1}, color);
    else
        list.AddRectFilled({box.x, box.y}, {box.z, box.w}, color);
}

// The picture is square-cut to the circle's bounds, so the view keeps its proportions; the
// offscreen picture has its first row at the bottom.
void drawCameraView(ImDrawList& list, const CameraView& view, const CameraViewSource& source,
                    ImVec4 box) {
    Camera* camera = view.camera.get();
    // The source is tested as well because calling an empty std::function throws.
    if (!camera || !camera->isActiveAndEnabled() || !source) return;
    float w = box.z - box.x, h = box.w - box.y;
    if (view.round) {
        // A box of 400 x 300 becomes a 300 x 300 square moved 50 pixels to the right, centred in
        // the old box.
        float side = std::min(w, h);
        box = {box.x + (w - side) / 2, box.y + (h - side) / 2, box.x + (w + side) / 2,
               box.y + (h + side) / 2};
        w = h = side;
    }
    // The size asked for is that of the box after the square cut, so the picture maps one to one
    // onto screen pixels. When the source gives 0, the rim and the reticle are left out too.
    unsigned tex =
        source(*camera, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    if (!tex) return;
    ImVec2 p0{box.x, box.y}, p1{box.z, box.w}, mid{(box.x + box.z) / 2, (box.y + box.w) / 2};
    if (view.round) {
        float radius = w / 2;
        list.AddImageRounded(textureId(tex), p0, p1, {0, 1}, {1, 0}, IM_COL32_WHITE, radius,
                             ImDrawFlags_RoundCornersAll);
        // The line is 8 thick around radius - 3, so it covers from 7 pixels inside the edge to 1
        // outside and hides the picture's cut edge.
        list.AddCircle(mid, radius - 3, IM_COL32(10, 10, 10, 255), 96, 8);
    } else {
        list.AddImage(textureId(tex), p0, p1, {0, 1}, {1, 0});
    }
    // An alpha of 0 means no reticle. For a round view the box is by now the square around the
    // circle, so the lines end at the rim.
    if (view.reticle.a > 0) {
        ImU32 c = colorOf(view.reticle);
        list.AddLine({box.x, mid.y}, {box.z, mid.y}, c, 2);
        list.AddLine({mid.x, box.y}, {mid.x, box.w}, c, 2);
    }
}

// The same geometry as Slider::travel, in the draw list's corners: the knob never leaves the
// rectangle, and the track is a rounded bar through its middle.
void drawSlider(ImDrawList& list, const Slider& slider, ImVec4 box) {
    float w = box.z - box.x, h = box.w - box.y;
    // The travel is inset by the knob's radius at both ends. In a box 200 wide and 40 high the
    // radius is 20, the knob's centre runs from 20 to 180, and a fraction of 0.5 puts it at 100.
    float radius = std::min(w, h) / 2;
    float midY = (box.y + box.w) / 2, from = box.x + radius, to = box.z - radius;
    float knob = from + (to - from) * std::clamp(slider.fraction(), 0.0f, 1.0f);
    float half = radius * 0.3f;
    Color track = slider.trackColor, fill = slider.fillColor, grip = slider.knobColor;
    // The same greying as in greyedIfInert, applied to the slider's three colours.
    if (!slider.interactable)
        for (Color* c : {&track, &fill, &grip})
            *c = {c->r * 0.5f + 0.2f, c->g * 0.5f + 0.2f, c->b * 0.5f + 0.2f, c->a * 0.6f};
    list.AddRectFilled({from, midY - half}, {to, midY + half}, colorOf(track), half);
    list.AddRectFilled({from, midY - half}, {knob, midY + half}, colorOf(fill), half);
    list.AddCircleFilled({knob, midY}, radius * 0.9f, colorOf(grip), 32);
}

// Falls back from the large font to the small one, and to ImGui's current font when neither was
// loaded.
ImFont* fontFor(const UiFonts& fonts, float size) {
    ImFont* f = size > kSmallFont * 1.4f && fonts.large ? fonts.large : fonts.small;
    return f ? f : ImGui::GetFont();
}

// Lines of at most `width` pixels, broken between words (a word longer than a line is broken
// where it must) and at line breaks.
std::vector<std::string_view> wrappedLines(const ImFont& font, float size, std::string_view text,
                                           float width) {
    // The lines are views into `text`, so the caller's string must outlive the result.
    std::vector<std::string_view> lines;
    const char* p = text.data();
    const char* end = p + text.size();
    float scale = size / font.FontSize;
    while (p < end) {
        const char* lineEnd = std::find(p, end, '\n');
        // The wrap function expects a scale relative to the font's own size, not a pixel size.
        const char* cut = font.CalcWordWrapPositionA(scale, p, lineEnd, width);
        // When not even one character fits, one is taken anyway, or the loop would not advance. On
        // an empty line the cut stays at p, and the step over the line break below moves on.
        if (cut <= p) cut = std::min(lineEnd, p + 1);
        // Trailing spaces are dropped so that they do not push a centred or right-aligned line
        // aside.
        const char* last = cut;
        while (last > p && last[-1] == ' ') --last;
        lines.emplace_back(p, static_cast<std::size_t>(last - p));
        // Spaces at the break are swallowed, then one line break at most, so "a\n\nb" gives "a",
        // an empty line and "b".
        p = cut;
        while (p < lineEnd && *p == ' ') ++p;
        if (p == lineEnd && p < end) ++p;
    }
    return lines;
}

void drawLabel(ImDrawList& list, const Label& label, const UiFonts& fonts, ImVec4 box) {
    std::string text = label.plainText();
    if (text.empty() || label.color.a <= 0) return;
    float size = static_cast<float>(std::max(1, label.fontSize)) * ui::scale();
    ImFont* font = fontFor(fonts, size);
    // The alignment is read as a 3 x 3 grid, row by row from the top left: 5 is column 2 and row
    // 1, which gives fx 1 and fy 0.5, the middle of the right edge.
    auto a = static_cast<int>(label.alignment);
    float fx = (a % 3) / 2.0f, fy = (a / 3) / 2.0f;  // 0 left/top .. 1 right/bottom
    if (label.wrap) {
        // Each line is aligned on its own, so a centred note stays centred line by line.
        auto lines = wrappedLines(*font, size, text, box.z - box.x);
        // The block of lines is placed as a whole: three lines of size 20 in a box 100 high, with
        // fy 0.5, start 20 below its top.
        float y = box.y + (box.w - box.y - size * static_cast<float>(lines.size())) * fy;
        for (std::string_view line : lines) {
            // ImGui reads up to a terminating zero here, which a view into the middle of a text
            // does not have.
            std::string one(line);
            float w = font->CalcTextSizeA(size, FLT_MAX, 0, one.c_str()).x;
            drawText(list, fonts, size, box.x + (box.z - box.x - w) * fx, y, colorOf(label.color),
                     one.c_str());
            y += size;
        }
        return;
    }
    // Without wrapping the text is one block: its widest line sets the extent, and lines after a
    // line break start at the same left edge.
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    float x = box.x + (box.z - box.x - extent.x) * fx;
    float y = box.y + (box.w - box.y - extent.y) * fy;
    drawText(list, fonts, size, x, y, colorOf(label.color), text.c_str());
}

void drawOwn(ImDrawList& list, const Object& o, RendererTextures& textures, const UiFonts& fonts,
             float screenHeight, const CameraViewSource& views) {
    UiRect* rect = o.component<UiRect>();
    if (!rect) return;
    ImVec4 box = corners(rect->screenRect(), screenHeight);
    // Components are drawn in the order the object holds them, so a later one covers an earlier
    // one. An object without a UiRect has no box and draws nothing itself.
    for (auto& c : o.allComponents()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(c.get()))
            drawImage(list, *image, textures, box);
        else if (auto* raw = dynamic_cast<const RawImage*>(c.get()))
            drawRawImage(list, *raw, textures, box);
        else if (auto* label = dynamic_cast<const Label*>(c.get()))
            drawLabel(list, *label, fonts, box);
        else if (auto* view = dynamic_cast<const CameraView*>(c.get()))
            drawCameraView(list, *view, views, box);
        else if (auto* slider = dynamic_cast<const Slider*>(c.get()))
            drawSlider(list, *slider, box);
    }
}

// The command's rectangle is already measured from the top left, so it is not flipped as UI
// rectangles are.
void drawGuiTexture(ImDrawList& list, const GuiTextureCommand& c, RendererTextures& textures) {
    ImVec2 p0{c.rect.x, c.rect.y}, p1{c.rect.x + c.rect.width, c.rect.y + c.rect.height};
    if (unsigned tex = textures.idOf(c.texture))
        list.AddImage(textureId(tex), p0, p1, {0, 0}, {1, 1}, colorOf(c.tint));
    else
        list.AddRectFilled(p0, p1, colorOf(c.tint));
}

// A font file is taken only when it starts as a TrueType or OpenType file does: the atlas
// builder stops the program on anything else.
bool looksLikeFont(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    // A missing file and one shorter than four bytes both end here.
    if (!in.read(magic, 4)) return false;
    std::string_view m(magic, 4);
    // The first tag holds zero bytes, so its length is given; built from the pointer alone, the
    // view would be empty.
    return m == std::string_view("\0\1\0\0", 4) || m == "true" || m == "OTTO";
}

}  // namespace

UiFonts loadUiFonts(const std::filesystem::path& file, std::string& error) {
    UiFonts f;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (looksLikeFont(file)) {
        // ImGui keeps the pointer to the glyph ranges until the atlas is built, so kGlyphs must
        // have static lifetime.
        f.small = atlas.AddFontFromFileTTF(file.c_str(), kSmallFont, nullptr, kGlyphs);
        // When the large size alone fails, no error is set and fontFor uses the small font for
        // large text.
        f.large = f.small ? atlas.AddFontFromFileTTF(file.c_str(), kLargeFont, nullptr, kGlyphs)
                          : nullptr;
    }
    if (!f.small) {
        error = file.string() + ": no readable font; the UI falls back to a small built-in font";
        f.small = atlas.AddFontDefault();
    }
    return f;
}

void drawText(ImDrawList& list, const UiFonts& fonts, float size, float x, float y, unsigned color,
              const char* text) {
    // Whole-pixel positions keep the glyphs from being blurred across two pixels.
    list.AddText(fontFor(fonts, size), size, {std::round(x), std::round(y)}, color, text);
}

// Width in pixels, with the font that drawText would take for the same size.
float textWidth(const UiFonts& fonts, float size, const char* text) {
    return fontFor(fonts, size)->CalcTextSizeA(size, FLT_MAX, 0, text).x;
}

void drawUiModel(ImDrawList& list, Engine& engine, RendererTextures& textures, const UiFonts& fonts,
                 float screenHeight, const CameraViewSource& views) {
    UiModule* ui = engine.module<UiModule>();
    if (!ui) return;
    // Layers hold plain pointers, so the objects and the GUI commands must stay in place until the
    // loop ends.
    for (const UiLayer& layer : ui->drawOrder()) {
        if (layer.object)
            drawOwn(list, *layer.object, textures, fonts, screenHeight, views);
        else if (layer.texture)
            drawGuiTexture(list, *layer.texture, textures);
    }
}

}  // namespace rs::engine
