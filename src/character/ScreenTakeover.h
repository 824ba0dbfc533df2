#pragma once
// What a free-roam panel that has the screen does to the game beneath it, as the pause panel
// does: time stands still, the thumb controls step aside and so do the HUD parts it names (the
// pause button, whose Continue would let time run under the panel); and, when the panel gives
// the screen back, all of it as it was found: the time scale it had (0 under a pause), the
// parts that were shown. The thumb controls come back only if time runs again.
#include <vector>

#include "core/object.h"

namespace rs {

class ScreenTakeover {
public:
    void take(const std::vector<Ref<Object>>& hide);
    void giveBack();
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
