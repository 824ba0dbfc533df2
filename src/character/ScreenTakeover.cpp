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
}

void ScreenTakeover::giveBack() {
    if (!taken_) return;
    taken_ = false;
    for (const Hidden& h : hidden_)
        if (Object* o = h.object.get()) o->setActive(h.wasActive);
    hidden_.clear();
    setTimeScale(timeScale_);
    if (timeScale_ > 0) input::showThumbControls(true);
}

}  // namespace rs
