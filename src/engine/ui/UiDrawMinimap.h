#pragma once
// A map of the GUI pass (gui::drawMap): the top-down picture, north up, with one dot per icon
// and the viewer as an arrow at the centre.
#include "core/ui.h"

struct ImDrawList;

namespace rs::engine {

void drawMinimap(ImDrawList& list, unsigned texture, const gui::MapView& view);

}  // namespace rs::engine
