/*
 * Runs shell commands through a pipe and collects what they print and how they end. The autoplay
 * calls build on that: they start the game, then sift its output for the line that begins with
 * "autoplay: ".
 */
#include "support/GameBinary.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "support/TestEngine.h"

namespace rs::test {

CommandRun runCommand(const std::string& cmd) {
    CommandRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    // WEXITSTATUS has meaning only after a normal exit; -1 stands apart from every real code, 0 to
    // 255.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

AutoplayRun autoplay(const std::string& args) {
    // Outlives the run, because pclose waits for the command before this returns.
    TempDir dir;
    return autoplay(args, dir.path() / "p.db");
}

AutoplayRun autoplay(const std::string& args, const std::filesystem::path& prefsFile) {
    std::string cmd = std::string(RS_APP_BINARY) + " --headless --autoplay --prefs " +
                      prefsFile.string() + " " + args + " 2>/dev/null";
    CommandRun run = runCommand(cmd);
    AutoplayRun r;
    r.status = run.status;
    int summaries = 0;
    std::istringstream lines(run.output);
    for (std::string s; std::getline(lines, s);) {
        if (s.rfind("autoplay: ", 0) != 0) continue;
        ++summaries;
        r.line = std::regex_replace(s, std::regex(", wall [0-9.]+ s"), "") + "\n";
    }
    EXPECT_EQ(summaries, 1) << cmd;
    return r;
}

}  // namespace rs::test
