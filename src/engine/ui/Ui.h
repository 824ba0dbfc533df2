#pragma once
// The UI layer: the live UI elements for the pointer-over-UI test, button presses from the
// pointer and from input scripts, and the draw commands of the GUI pass.
// What is drawn later lies on top and takes the taps there: a panel's dimming or box takes
// every tap that lands on it, so nothing beneath it is pressed through it, and the textures a
// GUI pass draws keep their object's place in that order, under any panel above it.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/ui.h"
#include "engine/Engine.h"

namespace rs::engine {

struct GuiTextureCommand {
    Rect rect;  // pixels from the top left
    Texture texture;
    Color tint;
    bool inPass = false;  // drawn by a GUI pass, that of `drawnBy`
    Ref<Object> drawnBy;
};

// One step of drawing the UI, bottom first: an object's own UI components, or a texture of
// the GUI pass.
struct UiLayer {
    const Object* object = nullptr;
    const GuiTextureCommand* texture = nullptr;
};

class UiModule : public EngineModule {
public:
    explicit UiModule(Engine& engine) : engine_(engine) {}

    // True while a full-screen layer above the UI (an advertisement) holds the pointer: then
    // the pointer is over the UI everywhere, and no button is pressed by it or by name.
    std::function<bool()> pointerHeldAbove;

    void add(UiElement& element);
    void remove(UiElement& element);

    bool pointerOverUi(Vec2 pixels) const;
    // The topmost live element under the point that does not let the pointer through, in
    // drawing order, if any.
    UiElement* topmostAt(Vec2 pixels) const;
    // What a press there takes: the live button or slider that the topmost element belongs to
    // (on its object or one of its parents, as a button's own label does); none where the
    // topmost element is no part of a control, as a panel's backdrop is.
    UiElement* controlAt(Vec2 pixels) const;
    // An input-script click: the active button object of that name; false when none exists.
    // Taken (true, one line in the log) while a layer above holds the pointer, or when
    // something else lies on top at the middle of the button, as a panel over it does.
    bool clickByName(std::string_view name);

    // A press and a release inside the same button click it. A press on a slider sets it
    // there, and it follows the held pointer until the release.
    void afterFrameTicks(float scaledDelta) override;
    // Commands of the previous GUI pass are dropped just before the next one.
    void present() override {
        gui_.clear();
        map_.reset();
    }

    void addGui(const GuiTextureCommand& command) { gui_.push_back(command); }
    const std::vector<GuiTextureCommand>& guiCommands() const { return gui_; }
    // The active objects in the scene tree's order (parents under their children), each
    // followed by the textures its GUI pass drew. Textures drawn outside a GUI pass go under
    // all of them; those of an object since hidden or destroyed are left out with it.
    std::vector<UiLayer> drawOrder() const;
    void setMap(gui::MapView view) { map_ = std::move(view); }
    const std::optional<gui::MapView>& map() const { return map_; }

private:
    bool heldAbove() const { return pointerHeldAbove && pointerHeldAbove(); }
    // What lies on top at the middle of the button, when that is not the button.
    const Object* coverOf(const Button& button) const;

    Engine& engine_;
    std::vector<UiElement*> elements_;  // in the order they became live
    Ref<Button> pressed_;
    Ref<Slider> sliding_;
    std::vector<GuiTextureCommand> gui_;
    std::optional<gui::MapView> map_;
};

void installUi(Engine& engine);

}  // namespace rs::engine
