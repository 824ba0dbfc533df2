#pragma once
// The on-screen thumb controls a scene asked for (engine/presentation/PresentationControls.h), laid
// out as on a phone: the stick at the bottom left for the left thumb, the buttons in rows at the
// bottom right for the right one. They feed the virtual input as a finger would.
#include <map>
#include <string>

#include "core/math.h"

namespace rs::engine {

class VirtualInput;
struct ThumbLayout;
struct UiFonts;

struct ThumbState {
    std::map<std::string, bool> held;  // what the buttons last fed
    Vec2 stick;                        // what the stick last fed
};

// Inside an ImGui frame.
void drawThumbControls(VirtualInput& input, const ThumbLayout& layout, const UiFonts& fonts,
                       float width, float height, ThumbState& state);

}  // namespace rs::engine
