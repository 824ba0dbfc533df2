#pragma once
// The minimap's view: a top-down picture of the map around the main camera, with a dot for
// every live MiniMapComponent, shown while its map root is active. Its square is placed on
// the screen as a UI rectangle is: `anchor` picks a point of the screen, `pivot` a point of
// the square, and `position` moves the pivot away from the anchor.
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class MiniMapView : public Component {
public:
    Ref<Object> mapRoot;    // the map is shown while this object is active
    float side = 200;       // pixels
    float halfExtent = 45;  // world units from the middle to an edge
    Vec2 anchor{1, 1};      // 0..1 of the screen, from the bottom left
    Vec2 pivot{1, 1};       // 0..1 of the square
    Vec2 position;          // pixels from the anchor to the pivot

    static void fields(FieldList<MiniMapView>& f) {
        RS_FIELD(f, mapRoot, Need::Required);
        RS_FIELD(f, side);
        RS_FIELD(f, halfExtent);
        RS_FIELD(f, anchor);
        RS_FIELD(f, pivot);
        RS_FIELD(f, position);
    }

    // The square on a screen of that size, in pixels from the bottom left.
    Rect screenRect(float screenWidth, float screenHeight) const;

    void guiPass() override;
};

}  // namespace rs
