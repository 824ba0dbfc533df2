#pragma once
// The game binary's command line: every option checked before the engine starts, so a
// mistyped number or an unwritable file is one line and a non-zero exit, not a run that
// silently does something else.
#include <cstdint>
#include <optional>
#include <string>

namespace rs::app {

struct Options {
    bool headless = false;
    bool window = false;
    bool play = false;
    bool autoplay = false;
    bool fast = false;  // a window's autoplay as fast as the machine can, not at the clock's pace
    double autoplayReaction = 0;  // seconds; the run's autopilot notices a new target this late
    bool verbose = false;
    std::string screenshot;
    std::string scene;
    std::optional<double> seconds;
    std::optional<long long> frames;
    uint64_t seed = 1;
    bool seedGiven = false;  // a recording's seed gives way to one on the command line
    std::string prefs;
    std::string input;
    std::string record;  // write what was played as an input script that replays it
    std::string report;
    std::string assets = "assets";
    std::string config;  // empty: config/game.json in the folder that holds the assets folder
    std::string log;     // empty: the default log file (defaultLogFile)
    int windowWidth = 1280, windowHeight = 720;  // pixels; a phone's shape gives its layouts a try
};

// The window's sides, each from this many pixels to kMaxWindowSide.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

// The longest run the command line asks for: a day of play.
constexpr double kMaxSeconds = 86400;
constexpr long long kMaxFrames = 86400LL * 60;
// A reaction slower than this is not playing.
constexpr double kMaxReactionSeconds = 10;

// Parses and checks the command line. Empty when the program should end now with `exitCode`
// (0 after --help; 2 after a fault, whose one line is already on standard error).
std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode);

// How many frames to run when either limit or both are given: the earlier of the two.
std::optional<long long> frameLimit(const Options& o, double frameLength);

// $XDG_STATE_HOME/railstrike/last-run.log, else ~/.local/state/railstrike/last-run.log;
// empty when neither variable is set.
std::string defaultLogFile();

}  // namespace rs::app
