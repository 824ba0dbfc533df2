#include "character/LeavePanel.h"

#include "core/input.h"
#include "core/scene.h"
#include "core/time.h"

namespace rs {

void LeavePanel::onStarted() {
    if (Object* p = panel.get()) p->setActive(false);
}

void LeavePanel::Ask() {
    if (asking()) return;
    if (Object* p = panel.get()) p->setActive(true);
    takeover_.take(hideWhileShown);
}

void LeavePanel::Yes() {
    takeover_.leave();
    scenes::load(0);
}

// A question that goes with its scene while asked must not leave the next one deaf.
void LeavePanel::onDisabled() {
    if (asking()) input::holdForPanel(false);
}

void LeavePanel::No() {
    if (Object* p = panel.get()) p->setActive(false);
    takeover_.giveBack();
}

}  // namespace rs
