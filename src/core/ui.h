#pragma once
// Screen-space UI: rectangles laid out by anchors, text labels, images, raw images and
// buttons; panels are plain objects. Rectangles are in pixels with the origin at the bottom
// left of the screen, as the pointer is. The immediate-mode GUI pass (gui::drawTexture) uses
// pixels from the top left, as immediate-mode drawing does.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"
#include "core/resources.h"

namespace rs {

struct Rect {
    float x = 0, y = 0;  // pixels, the corner nearest the origin
    float width = 0, height = 0;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    friend bool operator==(Rect, Rect) = default;
};

namespace ui {

// Layout pixels are those of a 1280 x 720 screen, scaled on the real one by the largest factor
// that still fits all of 1280 x 720 inside it: a layout that fits there fits every shape, wider
// phones only spreading its edges apart and narrower screens (4:3, a phone held upright)
// showing it whole, smaller.
inline constexpr float kLayoutWidth = 1280, kLayoutHeight = 720;
float scale();
// The screen without the bands that banner advertisements keep for themselves (pixels from the
// bottom left): the whole screen while no banner is shown or on its way.
Rect clearArea();

}  // namespace ui

// Where a rectangle without a UI parent lays out: clear of the banner's band, or over the whole
// screen (backgrounds, tints and dimming, which may lie under a banner).
RS_ENUM(UiArea, Clear, Screen);

// The rectangle of a UI object: the anchors pick a region of the parent's rectangle (or of the
// screen's clear area) in fractions; `size` is added to that region and `position` moves the
// pivot away from the anchors' point; a pivot equal to the anchors makes `position` a margin
// from that edge. Anchors that meet give a fixed-size rectangle. A parent's children lay out
// in the part of it that is clear of the banner, so a full-screen background keeps its buttons
// above the banner too.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of this rectangle
    Vec2 position;           // layout pixels (ui::scale) from the anchors' point to the pivot
    Vec2 size{100, 100};     // layout pixels added to the anchored region
    UiArea area = UiArea::Clear;

    static void fields(FieldList<UiRect>& f) {
        RS_FIELD(f, anchorMin);
        RS_FIELD(f, anchorMax);
        RS_FIELD(f, pivot);
        RS_FIELD(f, position);
        RS_FIELD(f, size);
        RS_FIELD(f, area);
    }

    Rect screenRect() const;
};

// A live UI element with a UiRect on its object counts for the pointer-over-UI test unless it
// lets the pointer through (for example a full-screen tint).
class UiElement : public Component {
public:
    bool blocksPointer = true;

    bool underPointer(Vec2 pixels) const;
    void onEnabled() override;
    void onDisabled() override;
};

RS_ENUM(TextAlign, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight);

class Label : public UiElement {
public:
    std::string text;
    bool richText = false;  // markup tags such as <b> and <color=red> in `text`
    int fontSize = 14;      // layout pixels (ui::scale)
    Color color{0, 0, 0, 1};
    TextAlign alignment = TextAlign::TopLeft;
    bool wrap = false;  // breaks between words to keep within the rectangle's width

    static void fields(FieldList<Label>& f) {
        RS_FIELD(f, text);
        RS_FIELD(f, richText);
        RS_FIELD(f, fontSize);
        RS_FIELD(f, color);
        RS_FIELD(f, alignment);
        RS_FIELD(f, wrap);
        RS_FIELD(f, blocksPointer);
    }

    // The text without its markup tags when rich text is on.
    std::string plainText() const;
};

RS_ENUM(FillMethod, None, Horizontal, Vertical, Radial);

class Image : public UiElement {
public:
    Color color;
    Texture texture;                           // optional, under assets/resources
    FillMethod fillMethod = FillMethod::None;  // how a fill below 1 cuts the image

    static void fields(FieldList<Image>& f) {
        RS_FIELD(f, color);
        RS_FIELD(f, texture);
        RS_FIELD(f, fillMethod);
        f.field("fillAmount", &Image::fillAmount_);
        RS_FIELD(f, blocksPointer);
    }

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // kept within [0, 1]

    void onCreated() override { setFillAmount(fillAmount_); }

private:
    float fillAmount_ = 1;
};

class RawImage : public UiElement {
public:
    Texture texture;
    Color color;

    static void fields(FieldList<RawImage>& f) {
        RS_FIELD(f, texture);
        RS_FIELD(f, color);
        RS_FIELD(f, blocksPointer);
    }
};

// What a second camera sees, drawn live into the element's rectangle: the sniper rifle's
// scope. `round` cuts the picture to the largest circle in the rectangle, with a dark rim; a
// reticle colour with alpha above 0 draws cross hairs through the middle. Nothing is drawn
// while the camera is empty or not live.
class CameraView : public UiElement {
public:
    Ref<Camera> camera;
    bool round = true;
    Color reticle{0, 0, 0, 1};

    static void fields(FieldList<CameraView>& f) {
        RS_FIELD(f, camera);
        RS_FIELD(f, round);
        RS_FIELD(f, reticle);
        RS_FIELD(f, blocksPointer);
    }
};

// A listener set in scene data: an operation called on an object's components.
struct ButtonListener {
    Ref<Object> target;
    std::string operation;
    static void fields(FieldList<ButtonListener>& f) {
        RS_FIELD(f, target);
        RS_FIELD(f, operation);
    }
};

// Clicked by a press and release of the pointer inside its rectangle, or by an input script.
class Button : public UiElement {
public:
    bool interactable = true;
    std::vector<ButtonListener> onClick;

    static void fields(FieldList<Button>& f) {
        RS_FIELD(f, interactable);
        RS_FIELD(f, onClick);
        RS_FIELD(f, blocksPointer);
    }

    // Listeners added in code run after those of the scene data, in the order added.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeListeners() { listeners_.clear(); }

    // Runs the listeners; false (and nothing runs) for a button that is not interactable or
    // not live.
    bool click();

private:
    std::vector<std::function<void()>> listeners_;
};

RS_ENUM(MapIconShape, Dot, Square, Cross);

// A horizontal slider: the knob travels the rectangle's width, its centre kept half the
// rectangle's height from either end so it never leaves the rectangle. A press anywhere on it
// puts the knob under the pointer, and the knob follows the held pointer until release, so a
// tap jumps and a drag slides. The value stays within minValue..maxValue and, with a step
// above 0, on minValue plus a whole number of steps.
class Slider : public UiElement {
public:
    float minValue = 0;
    float maxValue = 1;
    float step = 0;  // > 0: the values between are left out
    bool interactable = true;
    Color trackColor{0.3f, 0.3f, 0.35f, 1};
    Color fillColor{1, 0.8f, 0.3f, 1};  // the track from its start to the knob
    Color knobColor{1, 1, 1, 1};

    static void fields(FieldList<Slider>& f) {
        RS_FIELD(f, minValue);
        RS_FIELD(f, maxValue);
        RS_FIELD(f, step, AtLeast{0.0f});
        f.field("value", &Slider::value_);
        RS_FIELD(f, interactable);
        RS_FIELD(f, trackColor);
        RS_FIELD(f, fillColor);
        RS_FIELD(f, knobColor);
        RS_FIELD(f, blocksPointer);
    }

    float value() const { return value_; }
    // Kept in range and on a step; listeners are not told, as the game set it itself.
    void setValue(float value);
    float fraction() const;  // 0 at minValue .. 1 at maxValue
    // The value under a point of the screen, as the pointer sets it; listeners run when it
    // changes. False (nothing changes) for a slider that is not interactable or not live.
    bool setFromPointer(Vec2 pixels);

    // Called with the new value after every change the pointer makes, in the order added.
    void addListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }

    // Where the knob's centre runs, in pixels of the screen: from `from` to `to` at the
    // rectangle's middle height; `radius` is the knob's.
    struct Travel {
        Vec2 from, to;
        float radius = 0;
    };
    Travel travel() const;

    void onCreated() override { setValue(value_); }

private:
    float kept(float value) const;

    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

namespace gui {

// Inside a GUI pass: the texture stretched over the rectangle (pixels from the top left).
void drawTexture(Rect rect, const Texture& texture, Color tint = {1, 1, 1, 1});

// One mark on a map; its shape tells what it stands for, so the colour need not.
struct MapIcon {
    Vec3 position;  // world
    Color color;
    float size = 6;  // pixels
    MapIconShape shape = MapIconShape::Dot;
};

// A map: the world seen from straight above around `centre`, north up, with a mark per icon
// and the viewer as an arrow at its own place.
struct MapView {
    Rect rect;              // pixels from the top left; the picture is square, rect.width wide
    Vec3 centre;            // world point at the middle
    float halfExtent = 40;  // world units from the middle to an edge
    Vec3 viewer;            // world point of the viewer's arrow
    Vec3 heading{0, 0, 1};  // the viewer's forward
    std::vector<MapIcon> icons;
};

// Inside a GUI pass: the map, drawn beneath the UI, so panels and their dimming cover it. One
// map a frame; a second call replaces it.
void drawMap(MapView view);

}  // namespace gui

}  // namespace rs
