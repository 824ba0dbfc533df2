#include "engine/ui/Ui.h"

#include <algorithm>
#include <string>

#include "core/scene.h"
#include "engine/input/VirtualInput.h"

namespace rs::engine {

void UiModule::add(UiElement& element) {
    std::erase(elements_, &element);
    elements_.push_back(&element);
}

void UiModule::remove(UiElement& element) {
    std::erase(elements_, &element);
}

bool UiModule::pointerOverUi(Vec2 pixels) const {
    if (heldAbove()) return true;
    return std::any_of(elements_.begin(), elements_.end(), [&](const UiElement* e) {
        return e->blocksPointer && e->underPointer(pixels);
    });
}

Button* UiModule::buttonAt(Vec2 pixels) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (auto* b = dynamic_cast<Button*>(*it); b && b->underPointer(pixels)) return b;
    return nullptr;
}

UiElement* UiModule::controlAt(Vec2 pixels) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if ((dynamic_cast<Button*>(*it) || dynamic_cast<Slider*>(*it)) &&
            (*it)->underPointer(pixels))
            return *it;
    return nullptr;
}

bool UiModule::clickByName(std::string_view name) {
    if (heldAbove()) {
        engine_.log().write(Log::Level::Info, "UI: click on \"" + std::string(name) +
                                                  "\" taken by the full-screen advertisement");
        return true;
    }
    for (Object* o : sceneObjects())
        if (o->isActiveInTree() && o->name == name)
            if (Button* b = o->component<Button>(); b && b->enabled()) {
                b->click();
                return true;
            }
    return false;
}

void UiModule::afterFrameTicks(float) {
    VirtualInput& input = engine_.input();
    if (heldAbove()) {
        pressed_ = nullptr;  // a press that began under it does not click once it closes
        sliding_ = nullptr;
        return;
    }
    Vec2 at = input.pointerPosition();
    if (input.pointerPressed()) {
        UiElement* control = controlAt(at);
        pressed_ = Ref<Button>(dynamic_cast<Button*>(control));
        sliding_ = Ref<Slider>(dynamic_cast<Slider*>(control));
    }
    if (Slider* s = sliding_.get(); s && (input.pointer() || input.pointerReleased()))
        s->setFromPointer(at);
    if (input.pointerReleased()) {
        sliding_ = nullptr;
        Button* b = pressed_.get();
        pressed_ = nullptr;
        if (b && b->isActiveAndEnabled() && b->underPointer(at)) b->click();
    }
}

void installUi(Engine& engine) {
    UiModule& m = engine.addModule(std::make_unique<UiModule>(engine));
    ComponentRegistry& r = engine.registry();
    RS_REGISTER(r, UiRect);
    RS_REGISTER(r, Label);
    RS_REGISTER(r, Image);
    RS_REGISTER(r, RawImage);
    RS_REGISTER(r, CameraView);
    RS_REGISTER(r, Button);
    RS_REGISTER(r, Slider);
    engine.input().setOverUiTest([&m](Vec2 p) { return m.pointerOverUi(p); });
    engine.clickButton = [&m](std::string_view name) { return m.clickByName(name); };
}

}  // namespace rs::engine
