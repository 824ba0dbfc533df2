/*
 * Tells the look settings when program play starts and stops, and prints the run's one summary
 * line around the derived class's counts.
 */
#include "autopilot/Autopilot.h"

#include <iomanip>
#include <utility>

#include "character/LookSettings.h"
#include "core/time.h"

namespace rs {

Autopilot::Autopilot(std::ostream& out, std::string label) : out_(out), label_(std::move(label)) {
    look::programStartsPlaying();
}

Autopilot::~Autopilot() {
    look::programStopsPlaying();
}

void Autopilot::stopAtTimeLimit() {
    if (finished_) return;
    finished_ = true;
    printSummary(", stopped at the time limit");
}

// counts() is pure virtual in this class, so call this while the derived object is still alive,
// not from the base destructor.
void Autopilot::printSummary(const char* ending) {
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    out_ << label_ << ": " << counts() << std::fixed << std::setprecision(1) << ", simulated "
         << unscaledTime() << " s, wall " << wall << " s" << ending << std::endl;
}

}  // namespace rs
