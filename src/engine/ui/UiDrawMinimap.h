#pragma once
// The minimap: a top-down picture of the map in a corner, north up, with one dot per icon and
// the viewer as an arrow at the centre.
#include <vector>

#include "core/math.h"
#include "engine/presentation/Presentation.h"

struct ImDrawList;

namespace rs::engine {

struct MinimapView {
    float left = 0, top = 0, side = 0;  // pixels from the top left of the screen
    Vec3 centre;                        // world point at the middle
    float halfExtent = 40;              // world units from the middle to an edge
    Vec3 heading{0, 0, 1};              // the viewer's forward
};

void drawMinimap(ImDrawList& list, unsigned texture, const MinimapView& view,
                 const std::vector<MapIcon>& icons);

}  // namespace rs::engine
