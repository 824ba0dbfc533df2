#pragma once
// What the game binary asks of an autopilot, whichever kind of play it drives: a look at the
// finished frame (which feeds the next frame's input), the summary line when the run is cut
// off, and whether it has ended the game itself. Both kinds print one summary line of the same
// shape, "autoplay: <counts>, simulated T s, wall W s", so scripts read either alike (a run
// watched without playing says "idle:").
#include <chrono>
#include <ostream>
#include <string>

namespace rs {

class Autopilot {
public:
    // While it plays, the view turns as the game was tuned, whatever the player stored.
    // `label` begins the summary line.
    explicit Autopilot(std::ostream& out, std::string label = "autoplay");
    virtual ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;
    virtual void afterFrame() = 0;
    // The summary line with ", stopped at the time limit", unless the game has already ended.
    void stopAtTimeLimit();
    bool finished() const { return finished_; }

protected:
    // This kind of play's counts, in its own words ("levels 4, kills 16, score 245").
    virtual std::string counts() const = 0;
    // Ends the autopilot's part: the summary line, with `ending` after the wall time.
    void printSummary(const char* ending);
    bool finished_ = false;

private:
    std::ostream& out_;
    std::string label_;
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

}  // namespace rs
