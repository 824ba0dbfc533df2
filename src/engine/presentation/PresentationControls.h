#pragma once
// Which on-screen thumb controls a scene wants, from its "touchControls" section:
//   "touchControls": {"stick": true, "buttons": ["Fire1", "Jump", "Aiming"]}
// The stick feeds the "Horizontal" and "Vertical" axes; each button holds the virtual button
// of its name. Scenes without the section (the run, the menus) show none, so their screens
// stay clean; free-roam maps ask for what they use. Read headless too, so such scenes load
// the same everywhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Engine.h"

namespace rs::engine {

struct ThumbLayout {
    bool stick = false;
    std::vector<std::string> buttons;
};

struct InputMap;

// The layout in a section, or nothing and the reason (a JSON pointer below the section). A
// thumb button may hold any virtual button of the input map.
std::optional<ThumbLayout> readThumbLayout(const nlohmann::json& data, const InputMap& vocabulary,
                                           std::string& error);

class ThumbControlsModule : public EngineModule {
public:
    // The layout of the scene that brought one, while it is loaded.
    const std::optional<ThumbLayout>& layout() const { return layout_; }
    void apply(int sceneId, ThumbLayout layout) {
        layout_ = std::move(layout);
        scene_ = sceneId;
    }
    void sceneRemoved(int sceneId) override {
        if (sceneId == scene_) layout_.reset();
    }

private:
    std::optional<ThumbLayout> layout_;
    int scene_ = 0;
};

// After the input map.
void installThumbControls(Engine& engine);

}  // namespace rs::engine
