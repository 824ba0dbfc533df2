/*
 * Finds which UI element lies under a point, lists what is drawn in order, and turns pointer
 * presses and clicks by name into button clicks and slider moves. Hit tests walk the object tree
 * in drawing order and keep the last hit, which is the one on top; controlAt then climbs from it
 * to the control it belongs to. Pointer clicks and clicks by name both go through controlAt, so a
 * covered button refuses either kind. While heldAbove() is true, neither kind reaches a control.
 */
#include "engine/ui/Ui.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/scene.h"
#include "engine/input/VirtualInput.h"

namespace rs::engine {

void UiModule::add(UiElement& element) {
    // Adding an element twice keeps one entry, moved to the end. The list holds plain pointers, so
    // an element must be removed before it is destroyed.
    std::erase(elements_, &element);
    elements_.push_back(&element);
}

void UiModule::remove(UiElement& element) {
    std::erase(elements_, &element);
}

// Any blocking element will do here, so the list is searched without regard to which lies on top.
bool UiModule::pointerOverUi(Vec2 pixels) const {
    if (heldAbove()) return true;
    return std::any_of(elements_.begin(), elements_.end(), [&](const UiElement* e) {
        return e->blocksPointer && e->underPointer(pixels);
    });
}

namespace {

// The walk that drawing takes: an object's components, then its children.
void lastUnder(const Object& o, Vec2 pixels, UiElement*& top) {
    // Testing the object alone is enough: the walk starts at the roots and never goes below an
    // inactive one.
    if (!o.isActive()) return;
    for (auto& c : o.allComponents())
        if (auto* e = dynamic_cast<UiElement*>(c.get());
            e && e->blocksPointer && e->underPointer(pixels))
            top = e;
    for (const Object* child : o.children()) lastUnder(*child, pixels, top);
}

UiElement* controlOf(const Object& o) {
    for (auto& c : o.allComponents())
        if ((dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get())) &&
            c->isActiveAndEnabled())
            return static_cast<UiElement*>(c.get());
    return nullptr;
}

void addLayers(const Object& o, const std::multimap<const Object*, const GuiTextureCommand*>& gui,
               std::vector<UiLayer>& out) {
    if (!o.isActive()) return;
    // The object comes first, then the textures drawn by it, then its children, so children lie
    // over both. A multimap keeps equal keys in the order they were inserted, so one object's
    // textures stay in the order of gui_.
    out.push_back({&o, nullptr});
    auto [from, to] = gui.equal_range(&o);
    for (auto it = from; it != to; ++it) out.push_back({nullptr, it->second});
    for (const Object* child : o.children()) addLayers(*child, gui, out);
}

}  // namespace

UiElement* UiModule::topmostAt(Vec2 pixels) const {
    if (elements_.empty()) return nullptr;
    UiElement* top = nullptr;
    for (const Object* o : engine_.world().objects())
        if (!o->parent()) lastUnder(*o, pixels, top);
    return top;
}

UiElement* UiModule::controlAt(Vec2 pixels) const {
    UiElement* top = topmostAt(pixels);
    // A press on a label inside a button lands on the label and climbs to the button. A disabled
    // control is passed over, and the climb goes on to its parents.
    for (const Object* o = top ? &top->object() : nullptr; o; o = o->parent())
        if (UiElement* control = controlOf(*o)) return control;
    return nullptr;
}

// Textures from outside the GUI pass come first and so lie under everything. One from the pass is
// left out when its drawer is gone or inactive. The layers point into gui_, so they must be used
// before it changes.
std::vector<UiLayer> UiModule::drawOrder() const {
    std::vector<UiLayer> out;
    std::multimap<const Object*, const GuiTextureCommand*> placed;
    for (const GuiTextureCommand& c : gui_) {
        if (!c.inPass)
            out.push_back({nullptr, &c});
        else if (const Object* o = c.drawnBy.get())
            placed.emplace(o, &c);
    }
    for (const Object* o : engine_.world().objects())
        if (!o->parent()) addLayers(*o, placed, out);
    return out;
}

// True means the click was dealt with, even if a cover took it; false means no active object of
// that name has an enabled button.
bool UiModule::clickByName(std::string_view name) {
    if (heldAbove()) {
        engine_.log().write(Log::Level::Info, "UI: click on \"" + std::string(name) +
                                                  "\" taken by the full-screen advertisement");
        return true;
    }
    for (Object* o : sceneObjects())
        if (o->isActiveInTree() && o->name == name)
            if (Button* b = o->component<Button>(); b && b->enabled()) {
                if (const Object* cover = coverOf(*b)) {
                    engine_.log().write(Log::Level::Info, "UI: click on \"" + std::string(name) +
                                                              "\" taken by \"" + cover->name +
                                                              "\", which lies over it");
                    return true;
                }
                b->click();
                return true;
            }
    return false;
}

// A button without a rectangle of its own is only ever clicked by name, and lies under
// nothing.
const Object* UiModule::coverOf(const Button& button) const {
    const UiRect* r = button.component<UiRect>();
    if (!r) return nullptr;
    Rect box = r->screenRect();
    // Only the middle is tested: a box at 100, 50 sized 200 by 40 is tried at 200, 70, so a cover
    // over just a corner does not count.
    Vec2 middle{box.x + box.width / 2, box.y + box.height / 2};
    UiElement* top = topmostAt(middle);
    if (!top || controlAt(middle) == &button) return nullptr;
    return &top->object();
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
        // A press away from any control clears both, since casting null gives null.
        pressed_ = Ref<Button>(dynamic_cast<Button*>(control));
        sliding_ = Ref<Slider>(dynamic_cast<Slider*>(control));
    }
    // Runs in the frame of the press and in that of the release too, so the slider ends where the
    // pointer let go.
    if (Slider* s = sliding_.get(); s && (input.pointer() || input.pointerReleased()))
        s->setFromPointer(at);
    if (input.pointerReleased()) {
        sliding_ = nullptr;
        Button* b = pressed_.get();
        // Cleared before the click, so the finished press is already forgotten when the button's
        // handler runs.
        pressed_ = nullptr;
        // Something shown over the button since the press takes the release.
        if (b && b->isActiveAndEnabled() && controlAt(at) == b) b->click();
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
    // Both hooks capture the module by reference, so it must live as long as the engine can call
    // them.
    engine.input().setOverUiTest([&m](Vec2 p) { return m.pointerOverUi(p); });
    engine.clickButton = [&m](std::string_view name) { return m.clickByName(name); };
}

}  // namespace rs::engine
