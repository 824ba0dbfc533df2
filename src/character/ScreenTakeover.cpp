#include "character/ScreenTakeover.h"

#include "core/input.h"
#include "core/time.h"

namespace rs {

void ScreenTakeover::take(const std::vector<Ref<Object>>& hide) {
    if (taken_) return;
    taken_ = true;
    timeScale_ = timeScale();
    hidden_.clear();
    for (const Ref<Object>& r : hide)
        if (Object* o = r.get()) {
            hidden_.push_back({r, o->isActive()});
            o->setActive(false);
        }
    setTimeScale(0);
    input::showThumbControls(false);
    input::holdForPanel(true);
}

void ScreenTakeover::giveBack() {
    if (!taken_) return;
    taken_ = false;
    for (const Hidden& h : hidden_)
        if (Object* o = h.object.get()) o->setActive(h.wasActive);
    hidden_.clear();
    setTimeScale(timeScale_);
    // Under a pause or another panel the game stays stopped, and its hold with it.
    if (timeScale_ > 0) {
        input::showThumbControls(true);
        input::holdForPanel(false);
    }
}

void ScreenTakeover::leave() {
    taken_ = false;
    hidden_.clear();
    setTimeScale(1);
    input::showThumbControls(true);
    input::holdForPanel(false);
}

}  // namespace rs
