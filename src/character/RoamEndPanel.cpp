#include "character/RoamEndPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/input.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"

namespace rs {

namespace {

// "1:23.45": minutes, seconds and hundredths, as the best time is kept.
std::string clock(int hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

int hundredthsOf(double seconds) {
    return static_cast<int>(std::lround(std::max(0.0, seconds) * 100));
}

}  // namespace

void RoamEndPanel::onStarted() {
    if (Object* p = panel.get()) p->setActive(false);
}

void RoamEndPanel::frameTick() {
    if (phase_ != Phase::Playing) return;
    RoamTally* t = tally.get();
    if (playerHealth && !playerHealth->alive()) {
        if (t) t->stop();
        phase_ = Phase::DeathCamera;
        startRoutine(afterTheDeathCamera());
    } else if (t && t->cleared()) {
        t->stop();
        cleared_ = true;
        show();
    }
}

Routine RoamEndPanel::afterTheDeathCamera() {
    co_await waitSeconds(deathCameraSeconds);
    show();
}

void RoamEndPanel::show() {
    phase_ = Phase::Shown;
    bool newBest = false;
    int best = cleared_ && tally ? keepBest(hundredthsOf(tally->seconds()), newBest) : 0;
    if (Label* l = title.get()) l->text = cleared_ ? "Map clear" : "You died";
    showFigures(best, newBest);
    if (Object* p = panel.get()) p->setActive(true);
    takeover_.take(hideWhileShown);
}

int RoamEndPanel::keepBest(int hundredths, bool& newBest) const {
    newBest = !prefs::has(bestTimeKey) || hundredths < prefs::get(bestTimeKey);
    if (newBest) prefs::set(bestTimeKey, hundredths);
    return prefs::get(bestTimeKey, hundredths);
}

void RoamEndPanel::showFigures(int bestHundredths, bool newBest) {
    const RoamTally* t = tally.get();
    if (!t) return;
    std::string names = "Kills\nTime\nShots\nAccuracy";
    std::string values = std::to_string(t->kills()) + " / " + std::to_string(t->enemies()) + "\n" +
                         clock(hundredthsOf(t->seconds())) + "\n" + std::to_string(t->shots()) +
                         "\n" + (t->shots() > 0 ? std::to_string(t->accuracyPercent()) + "%" : "-");
    if (cleared_) {
        names += "\nBest";
        values += "\n" + clock(bestHundredths) + (newBest ? "  new!" : "");
    }
    if (Label* l = figureNames.get()) l->text = names;
    if (Label* l = figureValues.get()) l->text = values;
}

void RoamEndPanel::Again() {
    leave();
    scenes::load(againScene);
}

void RoamEndPanel::Menu() {
    leave();
    scenes::load(0);
}

void RoamEndPanel::leave() {
    takeover_.leave();
}

// A panel that goes with its scene while up must not leave the next one deaf.
void RoamEndPanel::onDisabled() {
    if (takeover_.taken()) input::holdForPanel(false);
}

}  // namespace rs
