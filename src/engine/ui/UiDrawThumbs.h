#pragma once
// Draws the on-screen thumb controls a scene asked for (engine/presentation/PresentationControls.h)
// where the pointer router finds them (engine/presentation/ThumbRouter.h): the stick at the
// bottom left, or under the finger that holds it, and the round buttons, lit while held.
// Drawing feeds nothing: the router does, from the pointers, headless as well.

namespace rs::engine {

class ThumbControlsModule;
struct UiFonts;

// Inside an ImGui frame, over everything else of the game's UI.
void drawThumbControls(const ThumbControlsModule& thumbs, const UiFonts& fonts);

}  // namespace rs::engine
