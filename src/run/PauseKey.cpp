#include "run/PauseKey.h"

#include "core/input.h"

namespace rs {

// Read past the panels' hold, since the key must still close the pause it opened.
void PauseKey::frameTick() {
    if (!input::panelButtonPressed("Pause")) return;
    for (const Ref<Button>& b : buttons)
        if (Button* button = b.get(); button && button->click()) return;
}

}  // namespace rs
