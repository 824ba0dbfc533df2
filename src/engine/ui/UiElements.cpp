// The UI components' side of the contract in core/ui.h.
#include "core/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ScreenArea.h"
#include "engine/ui/Ui.h"

namespace rs {

using engine::Engine;
using engine::UiModule;

namespace {
// Null without an engine or without a UI module, so callers test it before use.
UiModule* uiModule() {
    return Engine::exists() ? Engine::current().module<UiModule>() : nullptr;
}
}  // namespace

namespace {

// Rectangles that do not overlap give a width or height of 0, not a negative one.
Rect intersection(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The nearest ancestor with a UiRect; objects between that have none are passed over.
const UiRect* uiParent(const UiRect& r) {
    for (Object* p = r.object().parent(); p; p = p->parent())
        if (UiRect* pr = p->component<UiRect>()) return pr;
    return nullptr;
}

// The anchors mark a part of the parent, `size` is added to that part's extent, and `position`
// moves the pivot from its place in it. With a parent of 800 x 600, both anchors and the pivot at
// 0.5, a size of 200 x 100 and scale 1, the result starts at 300, 250.
Rect place(const UiRect& r, Rect parent, float s) {
    Vec2 lo{parent.x + r.anchorMin.x * parent.width, parent.y + r.anchorMin.y * parent.height};
    Vec2 hi{parent.x + r.anchorMax.x * parent.width, parent.y + r.anchorMax.y * parent.height};
    Vec2 extent{hi.x - lo.x + r.size.x * s, hi.y - lo.y + r.size.y * s};
    Vec2 pivotAt{lo.x + (hi.x - lo.x) * r.pivot.x + r.position.x * s,
                 lo.y + (hi.y - lo.y) * r.pivot.y + r.position.y * s};
    return {pivotAt.x - r.pivot.x * extent.x, pivotAt.y - r.pivot.y * extent.y, extent.x, extent.y};
}

// As if no banner were shown: where a whole-screen layer lies, whatever its parents keep clear.
Rect unclipped(const UiRect& r, const engine::ScreenArea& screen) {
    const UiRect* p = uiParent(r);
    return place(r, p ? unclipped(*p, screen) : Rect{0, 0, screen.width, screen.height},
                 screen.scale);
}

Rect displayed(const UiRect& r, const engine::ScreenArea& screen) {
    // A whole-screen element leaves the clipped chain here, and its parents are then placed
    // unclipped as well.
    if (r.area == UiArea::Screen) return unclipped(r, screen);
    const UiRect* p = uiParent(r);
    Rect parent = p ? displayed(*p, screen) : Rect{0, 0, screen.width, screen.height};
    // A parent lends its children only its part clear of the banner.
    return place(r, intersection(parent, screen.clear), screen.scale);
}

}  // namespace

Rect UiRect::screenRect() const {
    engine::ScreenArea screen =
        Engine::exists() ? engine::screenArea(Engine::current()) : engine::ScreenArea{};
    return displayed(*this, screen);
}

bool UiElement::underPointer(Vec2 pixels) const {
    // An element that is inactive, disabled or without a UiRect is under no pointer.
    if (!isActiveAndEnabled()) return false;
    UiRect* r = component<UiRect>();
    return r && r->screenRect().contains(pixels);
}

void UiElement::onEnabled() {
    if (UiModule* m = uiModule()) m->add(*this);
}

// The module holds plain pointers to its elements, so one that was added must be taken out again
// before it goes away.
void UiElement::onDisabled() {
    if (UiModule* m = uiModule()) m->remove(*this);
}

std::string Label::plainText() const {
    if (!richText) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
            // A '<' with no '>' after it is kept as text: "<b>Hi</b> 1<2" gives "Hi 1<2".
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void Image::setFillAmount(float amount) {
    fillAmount_ = amount > 1 ? 1 : (amount >= 0 ? amount : 0);  // a NaN becomes 0
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Listeners may destroy this button; work from copies and stop when it is gone.
    Ref<Button> self(this);
    auto sceneListeners = onClick;
    auto codeListeners = listeners_;
    // Scene listeners run before those added in code, and one whose target no longer exists is
    // skipped.
    for (auto& l : sceneListeners)
        if (Object* target = l.target.get()) target->callOperation(l.operation);
    for (auto& l : codeListeners) {
        if (!self) break;
        l();
    }
    return true;
}

float Slider::kept(float v) const {
    // With the limits reversed, hi falls back to minValue and that is the single value possible.
    float lo = minValue, hi = std::max(minValue, maxValue);
    if (!(v >= lo)) v = lo;  // a NaN as well
    if (v > hi) v = hi;
    // Steps count from minValue, and the upper limit stays reachable: for 0 to 10 in steps of 4, 9
    // becomes 8, while 10 rounds to 12 and is cut back to 10.
    if (step > 0) v = std::min(hi, lo + std::round((v - lo) / step) * step);
    return v;
}

// Setting the value from code does not call the listeners; setFromPointer does.
void Slider::setValue(float v) {
    value_ = kept(v);
}

float Slider::fraction() const {
    float span = maxValue - minValue;
    return span > 0 ? (value_ - minValue) / span : 0;
}

Slider::Travel Slider::travel() const {
    UiRect* r = component<UiRect>();
    if (!r) return {};
    Rect box = r->screenRect();
    // The ends are inset by the knob's radius, as drawSlider does, so the knob is drawn where the
    // pointer put it.
    float radius = std::min(box.height, box.width) / 2;
    float y = box.y + box.height / 2;
    return {{box.x + radius, y}, {box.x + box.width - radius, y}, radius};
}

bool Slider::setFromPointer(Vec2 pixels) {
    if (!interactable || !isActiveAndEnabled()) return false;
    Travel t = travel();
    float length = t.to.x - t.from.x;
    // With a travel from x 20 to 180, a pointer at 60 gives 0.25, which is 2 on a range of 0 to 8.
    // Positions past the ends are clamped, and the height of the pointer plays no part.
    float f = length > 0 ? std::clamp((pixels.x - t.from.x) / length, 0.0f, 1.0f) : 0;
    float before = value_;
    setValue(minValue + f * (maxValue - minValue));
    // The press still counts as taken, but listeners hear of changes alone; with steps, many
    // pointer positions give the same value.
    if (value_ == before) return true;
    // Listeners may destroy this slider; work from a copy and stop when it is gone.
    Ref<Slider> self(this);
    auto listeners = listeners_;
    for (auto& l : listeners) {
        if (!self) break;
        l(value_);
    }
    return true;
}

namespace gui {
void drawTexture(Rect rect, const Texture& texture, Color tint) {
    UiModule* m = uiModule();
    if (!m || !texture) return;
    // The component whose GUI pass is running, or null outside one; its object gives the texture
    // its place in the drawing order.
    const Component* drawing = Engine::current().world().inGuiPass();
    Ref<Object> by = drawing ? &drawing->object() : nullptr;
    m->addGui({rect, texture, tint, drawing != nullptr, by});
}
void drawMap(MapView view) {
    // The module holds one map, so a later call replaces an earlier one.
    if (UiModule* m = uiModule()) m->setMap(std::move(view));
}
}  // namespace gui

}  // namespace rs
