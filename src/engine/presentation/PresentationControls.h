#pragma once
// Which on-screen thumb controls a scene wants, from its "touchControls" section:
//   "touchControls": {"stick": {"anchor": [0, 0], "position": [40, 40], "radius": 90},
//                     "look": true,
//                     "buttons": ["Jump", {"name": "Fire1", "label": "Fire", "anchor": [1, 0],
//                                          "position": [-24, 60], "radius": 64}]}
// The stick (a finger down on the left half) and the look (a drag on the right half) feed the
// axes the input map's "touchControls" names for them; each button holds the virtual button of
// its name and shows its label (the name without one). A control is placed as a UI rectangle
// is: its square box is pinned at the anchor (fractions of the screen's part clear of the
// banner, from the bottom left) by the same point of the box, and `position` moves it, so
// [24, 24] from the anchor [0, 0] is a 24-pixel margin from the bottom left corner. "at" is the
// older form: the centre at fractions of that area. Buttons without a place go in rows at the
// bottom right. Positions and radii are layout pixels (ui::scale), so a button stays as large
// under the thumb on a taller or a wider phone. Scenes without the section (the run, the menus)
// show none, so their screens stay clean. Read headless too, so such scenes load and play the
// same everywhere (ThumbRouter.h routes the pointers).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Engine.h"
#include "engine/presentation/ThumbRouter.h"

namespace rs::engine {

struct ThumbPlace {
    Vec2 anchor{1, 0};  // 0..1 of the clear area, from its bottom left
    Vec2 pivot{1, 0};   // 0..1 of the control's box; the anchor unless placed by "at"
    Vec2 position;      // layout pixels from the anchor to the pivot
    float radius = 39;  // layout pixels
};

struct ThumbLayout {
    bool stick = false;
    ThumbPlace stickPlace{{0, 0}, {0, 0}, {40, 40}, 90};
    bool look = false;
    std::vector<std::string> buttons;
    std::map<std::string, ThumbPlace> placed;   // the buttons given a place
    std::map<std::string, std::string> labels;  // the words shown, where not the button's name
};

struct InputMap;

// The layout in a section, or nothing and the reason (a JSON pointer below the section). A
// thumb button may hold any virtual button of the input map.
std::optional<ThumbLayout> readThumbLayout(const nlohmann::json& data, const InputMap& vocabulary,
                                           std::string& error);

class ThumbControlsModule : public EngineModule {
public:
    explicit ThumbControlsModule(Engine& engine);
    ~ThumbControlsModule() override;

    // The layout of the scene that brought one, while it is loaded.
    const std::optional<ThumbLayout>& layout() const { return layout_; }
    void apply(int sceneId, ThumbLayout layout);
    void sceneRemoved(int sceneId) override;

    // A round button or the resting stick is there (pixels from the bottom left), while shown.
    bool controlAt(Vec2 pixels) const;
    // Hidden, the controls take no finger and hold nothing (input::showThumbControls).
    void setShown(bool shown);
    bool shown() const { return shown_; }

    // Where the controls are on the current screen, and what the fingers hold: for drawing.
    ThumbGeometry geometry() const;
    const ThumbRouter& router() const { return router_; }

private:
    Engine& engine_;
    std::optional<ThumbLayout> layout_;
    int scene_ = 0;
    bool shown_ = true;
    ThumbRouter router_;
};

// After the input map.
void installThumbControls(Engine& engine);

// A UI control of the game (a button or panel of its UI, a full-screen advertisement) or a
// thumb control is at the point: a click there is not one in the game view.
bool onScreenControlAt(Engine& engine, Vec2 pixels);

}  // namespace rs::engine
