#pragma once
// Running the game binary (or any shell command) from a test, as a user at a terminal would.
#include <filesystem>
#include <string>

namespace rs::test {

struct CommandRun {
    int status = -1;     // the exit code; -1 when the command did not exit by itself or never ran
    std::string output;  // standard output (a command that appends 2>&1 gets its errors here too)
};

CommandRun runCommand(const std::string& cmd);

// The game binary played headless by its autopilot with a preference store of its own and
// `args`; the summary line loses its wall-clock seconds, so two runs compare equal. A run
// that prints other than one summary line fails the calling test.
struct AutoplayRun {
    int status = -1;
    std::string line;
};

AutoplayRun autoplay(const std::string& args);
// The same on a preference store the caller has filled.
AutoplayRun autoplay(const std::string& args, const std::filesystem::path& prefsFile);

}  // namespace rs::test
