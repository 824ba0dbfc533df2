/*
 * Turns the program's arguments into a checked Options value, or into an exit code when the
 * program should stop at once. In parseCommandLine, CLI11 stores flags, names and paths straight
 * in Options and leaves the numbers as text in Raw. readNumbers then converts and range-checks
 * that text, and checkFiles looks at the assets and settings and tries the output files. The first
 * fault ends the work with one line on standard error. frameLimit and defaultLogFile stand apart
 * from that path: one combines the two run limits, the other works out a log path from the
 * environment.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/Balance.h"

namespace fs = std::filesystem;

namespace rs::app {

namespace {

// Numbers arrive as text so that every fault (a sign, an overflow, inf, nan) is caught here
// with its own message rather than wrapped or rounded by the parser.
struct Raw {
    // Empty text means the option was not given; readNumbers then leaves the default in Options
    // alone.
    std::string seconds, frames, seed, reaction, windowSize;
};

// The user's text in an error line: short, and no control characters.
std::string shown(const std::string& text) {
    std::string out = text.substr(0, 40);
    // The byte is taken as unsigned so that the bytes of UTF-8 text, 0x80 and above, do not
    // compare as negative, fall below 0x20 and turn into question marks.
    std::replace_if(
        out.begin(), out.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, '?');
    // The length tested is that of the original text, so the dots appear only when something was
    // cut off.
    return "'" + out + (text.size() > 40 ? "...'" : "'");
}

// Always returns false, so a check can print its fault and give up in one return statement.
bool fail(const std::string& line) {
    std::cerr << line << "\n";
    return false;
}

// Accepts digits only, since strtoull by itself would take leading blanks and a sign, and wraps
// "-1" to a huge value. The largest 64-bit value, 18446744073709551615, has 20 digits, so longer
// text is refused at once, leading zeros included. On false, `out` may still have been changed.
bool wholeNumber(const std::string& text, unsigned long long& out) {
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    // Twenty digits can still overflow, as 99999999999999999999 does. strtoull reports that only
    // through errno and does not clear an older value, so errno is reset first.
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// Digits with at most one decimal point: strtod alone would also take "0x10" as 16, an
// exponent, a sign or leading blanks.
bool decimalNumber(const std::string& text, double& out) {
    auto digits =
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    auto points = std::count(text.begin(), text.end(), '.');
    // The digits and the point must account for the whole text: "1.5" has 2 + 1 = 3 characters and
    // passes, while "1e5" has 2 digits in 3 characters and fails. ".5" and "5." pass, a lone "."
    // does not.
    if (digits == 0 || points > 1 || digits + points != static_cast<std::ptrdiff_t>(text.size()))
        return false;
    out = std::strtod(text.c_str(), nullptr);
    // A very long row of digits overflows to infinity in strtod and is refused here.
    return std::isfinite(out);
}

// "WxH", two whole numbers of pixels.
bool readWindowSize(const std::string& text, Options& o) {
    auto x = text.find('x');
    unsigned long long w = 0, h = 0;
    // Splits at the first x. A second one, as in "1280x720x2", lands in the height text and fails
    // wholeNumber. Without any x the && stops before substr is reached.
    bool ok = x != std::string::npos && wholeNumber(text.substr(0, x), w) &&
              wholeNumber(text.substr(x + 1), h);
    auto fits = [](unsigned long long side) {
        return side >= kMinWindowSide && side <= kMaxWindowSide;
    };
    if (!ok || !fits(w) || !fits(h))
        return fail("--window-size: expected WIDTHxHEIGHT in pixels, each from " +
                    std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
                    ", got " + shown(text));
    // Both sides are known to be at most kMaxWindowSide by now, so the casts to int lose nothing,
    // and a faulty size changes neither field.
    o.windowWidth = static_cast<int>(w);
    o.windowHeight = static_cast<int>(h);
    return true;
}

// Moves each number that was given from Raw to Options, stopping at the first fault. A field is
// set only after its own text has passed.
bool readNumbers(const Raw& raw, Options& o) {
    if (!raw.windowSize.empty() && !readWindowSize(raw.windowSize, o)) return false;
    if (!raw.seconds.empty()) {
        double s = 0;
        // A minus sign is already refused by decimalNumber, so the lower test is there for zero,
        // which would be a run of no length.
        if (!decimalNumber(raw.seconds, s) || s <= 0 || s > kMaxSeconds)
            return fail("--seconds: expected a number of seconds above 0 and at most " +
                        std::to_string(static_cast<long long>(kMaxSeconds)) + ", got " +
                        shown(raw.seconds));
        o.seconds = s;
    }
    if (!raw.reaction.empty()) {
        double s = 0;
        // Zero is allowed here, unlike for --seconds: it is the default, perfect aim.
        if (!decimalNumber(raw.reaction, s) || s > kMaxReactionSeconds)
            return fail("--autoplay-reaction: expected a number of seconds from 0 to " +
                        std::to_string(static_cast<int>(kMaxReactionSeconds)) + ", got " +
                        shown(raw.reaction));
        o.autoplayReaction = s;
    }
    unsigned long long n = 0;
    if (!raw.frames.empty()) {
        // The range is tested while the number is still unsigned; casting first could turn a huge
        // value negative.
        if (!wholeNumber(raw.frames, n) || n < 1 || n > static_cast<unsigned long long>(kMaxFrames))
            return fail("--frames: expected a whole number from 1 to " +
                        std::to_string(kMaxFrames) + ", got " + shown(raw.frames));
        o.frames = static_cast<long long>(n);
    }
    if (!raw.seed.empty()) {
        if (!wholeNumber(raw.seed, n))
            return fail("--seed: expected a whole number from 0 to 18446744073709551615, got " +
                        shown(raw.seed));
        o.seed = n;
        // Tells an explicit --seed 1 from the default seed, which is also 1.
        o.seedGiven = true;
    }
    return true;
}

// Files written at the end of the run are tried now, so a wrong path does not cost the run.
// A file that did not exist is removed again.
bool writable(const std::string& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return false;
    bool existed = fs::exists(file, ec);
    // Append mode creates a missing file but leaves an existing one's contents alone. The stream
    // is a temporary, closed at the end of this statement, so the file is no longer open when it
    // is removed.
    bool ok = std::ofstream(file, std::ios::app).good();
    if (ok && !existed) fs::remove(file, ec);
    return ok;
}

// Uses the error_code forms of the filesystem calls, so a path that cannot be examined becomes a
// fault line, not an exception. Options left empty are skipped.
bool checkFiles(const Options& o) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(o.assets) / "project.json", ec))
        return fail("--assets: no project.json in " + shown(o.assets));
    if (!o.config.empty() && !fs::is_regular_file(o.config, ec))
        return fail("--config: no such file " + shown(o.config));
    const std::pair<const char*, const std::string*> outputs[] = {{"--report", &o.report},
                                                                  {"--screenshot", &o.screenshot},
                                                                  {"--log", &o.log},
                                                                  {"--record", &o.record}};
    for (auto& [name, file] : outputs)
        if (!file->empty() && !writable(*file))
            return fail(std::string(name) + ": cannot write " + shown(*file));
    return true;
}

// CLI11 keeps references to the fields bound here, so `o` and `raw` must outlive the parse. The
// help texts spell out limits and defaults as plain text (86400, 5184000, 0 to 10, 1280x720);
// change them together with the constants and defaults in the header.
void addOptions(CLI::App& app, Options& o, Raw& raw) {
    app.add_flag("--headless", o.headless, "Run without a window (the default)");
    app.add_flag("--window", o.window, "Open a window and play");
    app.add_flag("--play", o.play,
                 "A window when a display is available, else headless with --autoplay");
    app.add_option("--window-size", raw.windowSize,
                   "The window's size in pixels (default 1280x720; 1280x590 is a 19.5:9 phone)")
        ->type_name("WxH");
    app.add_flag("--autoplay", o.autoplay, "Let the autopilot play through to game over");
    app.add_flag("--fast", o.fast,
                 "With --autoplay in a window: play as fast as the machine can, one picture a "
                 "display frame, the same frames as a headless run");
    app.add_option("--autoplay-reaction", raw.reaction,
                   "A person's reaction time for the autopilot, in the run and in free roam: it "
                   "knows only what the screen shows, turns to a target seen S seconds before, "
                   "in flicks with a seeded error and at most 150 degrees a second (0 to 10; "
                   "default 0, perfect aim)")
        ->type_name("S");
    app.add_flag("--verbose", o.verbose,
                 "Print every developer log line, not only warnings and errors");
    app.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the window after --frames frames (needs a display)")
        ->type_name("FILE");
    app.add_option("--scene", o.scene, "First scene (default: the build list's first)")
        ->type_name("NAME");
    app.add_option("--seconds", raw.seconds,
                   "Simulate this many seconds (a decimal number above 0, at most 86400), then "
                   "exit; with --frames too, the earlier of the two limits ends the run")
        ->type_name("SECONDS");
    app.add_option("--frames", raw.frames, "Simulate this many frames (1 to 5184000), then exit")
        ->type_name("N");
    app.add_option("--seed", raw.seed, "Seed of the random generator (0 to 2^64-1)")
        ->type_name("SEED");
    app.add_option("--prefs", o.prefs, "Preference store file")->type_name("FILE");
    app.add_option("--input", o.input, "Input script (JSON) to play, or a recording to replay")
        ->type_name("FILE");
    app.add_option("--record", o.record,
                   "Write what was played as an input script that --input replays")
        ->type_name("FILE");
    app.add_option("--report", o.report, "Write a JSON report of the run to this file")
        ->type_name("FILE");
    app.add_option("--assets", o.assets, "Folder of the game's assets (holds project.json)")
        ->type_name("DIR");
    app.add_option("--config", o.config,
                   "Game settings file (default: config/game.json beside the assets folder)")
        ->type_name("FILE");
    app.add_option("--log", o.log,
                   "Developer log file (default: $XDG_STATE_HOME/railstrike/last-run.log)")
        ->type_name("FILE");
}

// The launcher script names itself in RS_LAUNCHER; its help then names the script, not the
// binary's path, and says what the script adds.
std::string launcherHelp(const std::string& name) {
    const std::string lines[] = {
        "",
        name + " adds --play unless the options choose the mode (--headless, --window,",
        "--autoplay, --screenshot), and the project's own --assets unless one is given.",
        "",
        name + " --balance N [--autoplay-reaction S] [--scene GameFPS|FreeRoam]",
        "    [--balance-out FILE] [other options]",
        "  Plays seeds 1 to N (N from 1 to " + std::to_string(kMaxBalanceSeeds) +
            ") headless with the autopilot, one process",
        "  per core, prints the spread of levels reached (kills in free roam), kills, score",
        "  and time alive, and writes their histogram to balance.png (or FILE)",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// An RS_LAUNCHER that is set but empty counts as unset. The name is then the last part of argv[0],
// or "railstrike" when that gives nothing.
void nameTheProgram(CLI::App& app, const char* argv0) {
    const char* launcher = std::getenv("RS_LAUNCHER");
    if (launcher && *launcher) {
        app.name(launcher);
        app.footer(launcherHelp(launcher));
        return;
    }
    std::string binary = argv0 ? fs::path(argv0).filename().string() : "";
    app.name(binary.empty() ? "railstrike" : binary);
}

}  // namespace

// The options are bound to locals and returned only when every check has passed, so a caller never
// receives a half-checked set.
std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode) {
    Options o;
    Raw raw;
    CLI::App app{"Rail Strike: a first-person shooter for phones"};
    nameTheProgram(app, argc > 0 ? argv[0] : nullptr);
    addOptions(app, o, raw);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Success derives from ParseError, so it has to be caught first; otherwise --help would be
        // reported as a fault with code 2. app.exit prints the help and returns 0.
        exitCode = app.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::cerr << e.what() << " (see --help)\n";
        exitCode = 2;
        return std::nullopt;
    }
    // Set ahead of the checks so that their early return carries the fault code. The numbers go
    // first, so a mistyped one ends the program before any output file is tried.
    exitCode = 2;
    if (!readNumbers(raw, o) || !checkFiles(o)) return std::nullopt;
    exitCode = 0;
    return o;
}

// Empty when neither limit is given. With frames of 1/60 s, 0.5 seconds is 30 frames; together
// with --frames 20 the result is 20. Seconds are rounded to the nearest frame, so 0.001 gives 0
// and is raised to 1. `frameLength` must be above zero.
std::optional<long long> frameLimit(const Options& o, double frameLength) {
    std::optional<long long> limit = o.frames;
    if (o.seconds) {
        // At least one frame: a limit shorter than a frame still runs the frame it began.
        auto n = std::max(1LL, std::llround(*o.seconds / frameLength));
        limit = limit ? std::min(*limit, n) : n;
    }
    return limit;
}

std::string defaultLogFile() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is passed over in favour of HOME, as it would make the log's place
    // depend on the working directory. Only the path is built here; no folder is created.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "railstrike" / "last-run.log").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".local" / "state" / "railstrike" / "last-run.log").string();
    return "";
}

}  // namespace rs::app
