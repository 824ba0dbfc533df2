/*
 * Derives both marks afresh from the tally's last hit and kill times, at start and late in each
 * frame, so no timer is kept here.
 */
#include "character/HitMarker.h"

#include "core/time.h"

namespace rs {

void HitMarker::onStarted() {
    show();
}

void HitMarker::lateFrameTick() {
    show();
}

bool HitMarker::within(double since, float seconds) {
    // A negative time never shows; with 0.15 seconds, a hit at 10.0 shows until just before 10.15.
    return since >= 0 && gameTime() - since < seconds;
}

bool HitMarker::showingKill() const {
    const RoamTally* t = tally.get();
    return t && within(t->lastKillAt(), killSeconds);
}

bool HitMarker::showingHit() const {
    const RoamTally* t = tally.get();
    return t && !showingKill() && within(t->lastHitAt(), hitSeconds);
}

void HitMarker::show() {
    if (Image* i = hitMark.get()) i->setEnabled(showingHit());
    if (Image* i = killMark.get()) i->setEnabled(showingKill());
}

}  // namespace rs
