#pragma once
// What a free-roam panel that has the screen does to the game beneath it, as the pause panel
// does: time stands still, the thumb controls step aside and so do the HUD parts it names (the
// pause button, whose Continue would let time run under the panel), and the game's keys,
// buttons and sticks are held (input::holdForPanel); and, when the panel gives the screen
// back, all of it as it was found: the time scale it had (0 under a pause), the parts that were
// shown. The thumb controls and the input come back only if time runs again. A panel that
// leaves the map (to another scene) lets it all go at once, so the next scene starts free.
#include <vector>

#include "core/object.h"

namespace rs {

class ScreenTakeover {
public:
    void take(const std::vector<Ref<Object>>& hide);
    void giveBack();
    void leave();  // the map goes: time at full speed, thumbs shown, input free
    bool taken() const { return taken_; }

private:
    struct Hidden {
        Ref<Object> object;
        bool wasActive = false;
    };
    bool taken_ = false;
    float timeScale_ = 1;
    std::vector<Hidden> hidden_;
};

}  // namespace rs
