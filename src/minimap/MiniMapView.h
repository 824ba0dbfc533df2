#pragma once
// The minimap's view: a top-down picture of the map around the main camera, with a mark for
// every live MiniMapComponent, shown while its map root is active. Its square is placed as a
// UI rectangle is: `anchor` picks a point of the screen's part clear of the banner, `pivot` a
// point of the square, and `position` (layout pixels) moves the pivot away from the anchor.
// Near the map's edge the picture stops following the viewer and stays on the map's bounds,
// so the square is always filled with ground and the viewer's arrow moves off the middle.
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class MiniMapView : public Component {
public:
    Ref<Object> mapRoot;    // the map is shown while this object is active
    float side = 200;       // layout pixels (ui::scale)
    float halfExtent = 45;  // world units from the middle to an edge
    Vec2 anchor{1, 1};      // 0..1 of the clear area, from the bottom left
    Vec2 pivot{1, 1};       // 0..1 of the square
    Vec2 position;          // layout pixels from the anchor to the pivot
    Vec2 boundsMin;         // world x and z of the map's edges; equal to boundsMax: no edges
    Vec2 boundsMax;

    static void fields(FieldList<MiniMapView>& f) {
        RS_FIELD(f, mapRoot, Need::Required);
        RS_FIELD(f, side);
        RS_FIELD(f, halfExtent);
        RS_FIELD(f, anchor);
        RS_FIELD(f, pivot);
        RS_FIELD(f, position);
        RS_FIELD(f, boundsMin);
        RS_FIELD(f, boundsMax);
    }

    // The square on the screen now, in pixels from the bottom left.
    Rect screenRect() const;
    // The world point at the picture's middle for a viewer there: the viewer, moved in just
    // enough that the picture stays on the bounds (their middle on an axis they are narrower
    // than the picture).
    Vec3 framedCentre(Vec3 viewer) const;

    void guiPass() override;
};

}  // namespace rs
