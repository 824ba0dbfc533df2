// The UI components' side of the contract in core/ui.h.
#include "core/ui.h"

#include <algorithm>
#include <cmath>

#include "core/render.h"
#include "engine/ui/Ui.h"

namespace rs {

using engine::Engine;
using engine::UiModule;

namespace {
UiModule* uiModule() {
    return Engine::exists() ? Engine::current().module<UiModule>() : nullptr;
}
}  // namespace

Rect UiRect::screenRect() const {
    Rect parent{0, 0, static_cast<float>(render::screenWidth()),
                static_cast<float>(render::screenHeight())};
    for (Object* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->component<UiRect>()) {
            parent = r->screenRect();
            break;
        }
    Vec2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vec2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vec2 extent{hi.x - lo.x + size.x, hi.y - lo.y + size.y};
    Vec2 pivotAt{lo.x + (hi.x - lo.x) * pivot.x + position.x,
                 lo.y + (hi.y - lo.y) * pivot.y + position.y};
    return {pivotAt.x - pivot.x * extent.x, pivotAt.y - pivot.y * extent.y, extent.x, extent.y};
}

bool UiElement::underPointer(Vec2 pixels) const {
    if (!isActiveAndEnabled()) return false;
    UiRect* r = component<UiRect>();
    return r && r->screenRect().contains(pixels);
}

void UiElement::onEnabled() {
    if (UiModule* m = uiModule()) m->add(*this);
}

void UiElement::onDisabled() {
    if (UiModule* m = uiModule()) m->remove(*this);
}

std::string Label::plainText() const {
    if (!richText) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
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
    for (auto& l : sceneListeners)
        if (Object* target = l.target.get()) target->callOperation(l.operation);
    for (auto& l : codeListeners) {
        if (!self) break;
        l();
    }
    return true;
}

float Slider::kept(float v) const {
    float lo = minValue, hi = std::max(minValue, maxValue);
    if (!(v >= lo)) v = lo;  // a NaN as well
    if (v > hi) v = hi;
    if (step > 0) v = std::min(hi, lo + std::round((v - lo) / step) * step);
    return v;
}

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
    float radius = std::min(box.height, box.width) / 2;
    float y = box.y + box.height / 2;
    return {{box.x + radius, y}, {box.x + box.width - radius, y}, radius};
}

bool Slider::setFromPointer(Vec2 pixels) {
    if (!interactable || !isActiveAndEnabled()) return false;
    Travel t = travel();
    float length = t.to.x - t.from.x;
    float f = length > 0 ? std::clamp((pixels.x - t.from.x) / length, 0.0f, 1.0f) : 0;
    float before = value_;
    setValue(minValue + f * (maxValue - minValue));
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
    if (UiModule* m = uiModule(); m && texture) m->addGui({rect, texture, tint});
}
void drawMap(MapView view) {
    if (UiModule* m = uiModule()) m->setMap(std::move(view));
}
}  // namespace gui

}  // namespace rs
