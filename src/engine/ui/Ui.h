#pragma once
// The UI layer: the live UI elements for the pointer-over-UI test, button presses from the
// pointer and from input scripts, and the draw commands of the GUI pass.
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
    // The topmost (last enabled) live button under the point, if any.
    Button* buttonAt(Vec2 pixels) const;
    // The topmost live button or slider under the point, if any: what a press there takes.
    UiElement* controlAt(Vec2 pixels) const;
    // An input-script click: the active button object of that name; false when none exists.
    // Taken (true, one line in the log) while a layer above holds the pointer.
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
    void setMap(gui::MapView view) { map_ = std::move(view); }
    const std::optional<gui::MapView>& map() const { return map_; }

private:
    bool heldAbove() const { return pointerHeldAbove && pointerHeldAbove(); }

    Engine& engine_;
    std::vector<UiElement*> elements_;  // in the order they became live
    Ref<Button> pressed_;
    Ref<Slider> sliding_;
    std::vector<GuiTextureCommand> gui_;
    std::optional<gui::MapView> map_;
};

void installUi(Engine& engine);

}  // namespace rs::engine
