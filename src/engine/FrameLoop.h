#pragma once
// The frame loop of a game in a window. On the desktop it blocks until the game quits or
// `running` says no more; in a browser the page's animation frames drive it and the call never
// returns (nothing after it runs there, and the caller's locals stay where they are for the
// frames to use), and when the game quits the page is told and the frames stop.
#include <functional>

namespace rs::engine {

class Engine;

enum class FramePace {
    // Each frame as long as the wall clock says since the last (a stall is not a leap).
    Wall,
    // Whole frames of the engine's own length, as many as the wall clock has room for: the
    // same frames as a headless run, so an autopilot plays the same game it plays there.
    Fixed,
    // Whole frames of the engine's own length, as many as fit into most of each display
    // frame, only the last one drawn: a test plays an autopilot's run through quickly, still
    // with a headless run's frames.
    Fast,
};

void runFrameLoop(Engine& engine, std::function<bool()> running, FramePace pace);

}  // namespace rs::engine
