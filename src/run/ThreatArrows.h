#pragma once
// The warning of enemies the player cannot see: an arrow at the left or right edge of the
// screen for each live released enemy outside the camera's view, pointing the shorter way to
// turn to face it. The further round the enemy stands, the lower its arrow sits on the edge
// (from `highest` just out of view to `lowest` right behind), so the arrow also says how far
// to turn; nearer enemies get larger, more opaque arrows. The arrows are a pool of UI objects in
// the scene data, handed out nearest enemy first; enemies beyond the pool get none. Nothing is
// shown after game over.
#include <optional>
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"
#include "core/resources.h"

namespace rs {

class Camera;

class ThreatArrows : public Component {
public:
    std::vector<Ref<Object>> arrows;  // each with a UiRect and an Image; hidden when unused
    Texture leftTexture;              // an arrow pointing left
    Texture rightTexture;             // and one pointing right
    Color color{1, 0.35f, 0.2f, 1};   // alpha is replaced by the nearness
    float edgeMargin = 12;            // pixels between the screen's side and an arrow
    float bodyHeight = 0.9f;          // world units above an enemy's feet: the middle of it
    float highest = 0.5f;    // screen height fraction of the arrow of an enemy just out of view
    float lowest = 0.25f;    // and of one right behind
    float nearDistance = 4;  // world units: this near or nearer, the boldest arrow
    float farDistance = 24;  // this far or further, the faintest
    float nearSize = 80;     // pixels, the boldest arrow's side
    float farSize = 48;      // pixels
    float nearAlpha = 1;     // 0..1
    float farAlpha = 0.35f;  // 0..1

    // The enemy each arrow of `arrows` stands for this frame; empty for a hidden arrow.
    std::vector<Ref<Object>> shownFor;

    // After the view has turned and the enemies have moved this frame.
    void lateFrameTick() override;

    // Degrees the view turns to face `point` (positive to the right, within +-180) when the
    // point lies outside the camera's view; nothing while it is in view.
    static std::optional<float> turnToFace(const Camera& camera, Vec3 point);

    static void fields(FieldList<ThreatArrows>& f) {
        RS_FIELD(f, arrows);
        RS_FIELD(f, leftTexture);
        RS_FIELD(f, rightTexture);
        RS_FIELD(f, color);
        RS_FIELD(f, edgeMargin, AtLeast{0.0f});
        RS_FIELD(f, bodyHeight);
        RS_FIELD(f, highest, Within{0.0f, 1.0f});
        RS_FIELD(f, lowest, Within{0.0f, 1.0f});
        RS_FIELD(f, nearDistance, AtLeast{0.0f});
        RS_FIELD(f, farDistance, AtLeast{0.0f});
        RS_FIELD(f, nearSize, AtLeast{0.0f});
        RS_FIELD(f, farSize, AtLeast{0.0f});
        RS_FIELD(f, nearAlpha, Within{0.0f, 1.0f});
        RS_FIELD(f, farAlpha, Within{0.0f, 1.0f});
    }

private:
    void show(Object& arrow, float turn, float nearness, float edgeTurn);
};

}  // namespace rs
