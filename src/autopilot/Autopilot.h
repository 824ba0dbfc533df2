#pragma once
// What the game binary asks of an autopilot, whichever kind of play it drives: a look at the
// finished frame (which feeds the next frame's input), the summary line when the run is cut
// off, and whether it has ended the game itself.
namespace rs {

class Autopilot {
public:
    virtual ~Autopilot() = default;
    virtual void afterFrame() = 0;
    virtual void stopAtTimeLimit() = 0;
    virtual bool finished() const = 0;
};

}  // namespace rs
