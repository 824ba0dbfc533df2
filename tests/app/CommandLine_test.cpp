// The game binary's command line, run as a user would: every bad option is one line and a
// non-zero exit before anything runs, both run limits give the earlier, the terminal shows
// warnings only while the log file keeps every line, and the settings file is found beside
// the assets folder from any working folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// Standard output and error together, as a terminal shows them.
test::CommandRun runGame(const std::string& args, const fs::path& folder = RS_SOURCE_DIR) {
    // Relative paths in args are resolved against `folder`. The shell splits args, so one string
    // can carry several options.
    return test::runCommand("cd '" + folder.string() + "' && " + RS_APP_BINARY + " " + args +
                            " 2>&1");
}

// The final line break adds no empty line, and empty output gives no lines at all. The counts of
// lines below depend on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each test gets a new fixture and so its own temporary folder. Runs within one test that use
// files() share the same store and log file.
class CommandLine : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string assets = std::string(RS_SOURCE_DIR) + "/assets";
    // Quiet and contained: the store and the log in the temporary folder.
    std::string files() const {
        // Starts with a space so that it can be appended straight to other options.
        return " --prefs " + (dir.path() / "p.db").string() + " --log " +
               (dir.path() / "run.log").string();
    }
    // Suits only runs that end with status 0. If no report was written it returns a null value, so
    // a caller's comparison with a frame count fails too.
    nlohmann::json runAndReport(const std::string& args) {
        auto report = dir.path() / "report.json";
        test::CommandRun r = runGame(args + files() + " --report " + report.string());
        EXPECT_EQ(r.status, 0) << r.output;
        std::ifstream in(report);
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }
};

TEST_F(CommandLine, EachBadOptionIsOneLineAndAFailureBeforeAnythingRuns) {
    fs::create_directories(dir.path() / "empty");
    const std::string missing = (dir.path() / "no-such-folder" / "x").string();
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--seconds inf", "--seconds: expected a number of seconds above 0"},
        {"--seconds 1e309", "--seconds: expected"},
        {"--seconds nan", "--seconds: expected"},
        {"--seconds -3", "--seconds: expected"},
        {"--seconds 0", "--seconds: expected"},
        {"--seconds 86401", "--seconds: expected"},
        {"--seconds 2s", "--seconds: expected"},
        {"--seconds 0x10", "--seconds: expected"},
        {"--seconds 1e2", "--seconds: expected"},
        {"--seconds +5", "--seconds: expected"},
        {"--seconds ' 5'", "--seconds: expected"},
        {"--seconds .", "--seconds: expected"},
        {"--seconds 1.2.3", "--seconds: expected"},
        {"--frames -1", "--frames: expected a whole number from 1 to 5184000"},
        {"--frames 0", "--frames: expected"},
        {"--frames 999999999999999999999999999999", "--frames: expected"},
        {"--frames 1.5", "--frames: expected"},
        {"--autoplay-reaction -0.1",
         "--autoplay-reaction: expected a number of seconds from 0 to 10"},
        {"--autoplay-reaction 11", "--autoplay-reaction: expected"},
        {"--autoplay-reaction nan", "--autoplay-reaction: expected"},
        {"--autoplay-reaction 0x1", "--autoplay-reaction: expected"},
        {"--frames 0x10", "--frames: expected"},
        {"--window-size 1280", "--window-size: expected WIDTHxHEIGHT in pixels, each from 64"},
        {"--window-size 1280x", "--window-size: expected"},
        {"--window-size 1280x-590", "--window-size: expected"},
        {"--window-size 63x590", "--window-size: expected"},
        {"--window-size 1280x8193", "--window-size: expected"},
        {"--window-size 1280x590x2", "--window-size: expected"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", "--seed: expected"},
        {"--seed 0x10", "--seed: expected"},
        {"--report " + missing, "--report: cannot write"},
        {"--report " + dir.path().string(), "--report: cannot write"},
        {"--screenshot " + missing, "--screenshot: cannot write"},
        {"--log " + missing, "--log: cannot write"},
        {"--record " + missing, "--record: cannot write"},
        {"--record " + dir.path().string(), "--record: cannot write"},
        {"--config " + missing, "--config: no such file"},
        {"--assets " + (dir.path() / "empty").string(), "--assets: no project.json in"},
        {"--no-such-option", "--no-such-option"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        if (args.rfind("--assets", 0) != 0) args += " --assets " + assets;
        if (args.rfind("--prefs", 0) != 0) args += " --prefs " + (dir.path() / "p.db").string();
        test::CommandRun r = runGame(args);
        EXPECT_NE(r.status, 0) << c.args;
        auto lines = linesOf(r.output);
        ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << r.output;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "p.db")) << "nothing ran";
}

// Standard output is what a headless run is for (the autopilot's summary line, the help): a
// run that could not write it, or its report, has failed and says why on standard error.
TEST_F(CommandLine, AnOutputThatCannotBeWrittenIsOneLineAndAFailure) {
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--autoplay --scene GameFPS --seed 3 > /dev/full", "cannot write standard output"},
        {"--help > /dev/full", "cannot write standard output: No space left on device"},
        {"--frames 2 --report /dev/full > /dev/null",
         "cannot write report /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        // Standard error to the test before standard output goes elsewhere.
        test::CommandRun r = test::runCommand(std::string(RS_APP_BINARY) + " --assets " + assets +
                                              files() + " 2>&1 " + c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        auto lines = linesOf(r.output);
        ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << r.output;
        EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << c.args << "\n" << r.output;
    }
}

// The help names the command as typed (the launcher script passes its own name) and each
// option's kind of value; only the script's help offers what the script adds.
TEST_F(CommandLine, TheHelpNamesTheCommandAndTheKindOfEachValue) {
    struct Case {
        std::string env, usage;
        bool balance;
    } cases[] = {
        {"", "Usage: railstrike [OPTIONS]", false},
        {"RS_LAUNCHER=./play.sh ", "Usage: ./play.sh [OPTIONS]", true},
    };
    for (const Case& c : cases) {
        test::CommandRun r = test::runCommand(c.env + RS_APP_BINARY + " --help 2>&1");
        EXPECT_EQ(r.status, 0) << r.output;
        auto lines = linesOf(r.output);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.usage), lines.end()) << r.output;
        for (const char* shown : {"--seconds SECONDS", "--frames N", "--seed SEED",
                                  "--autoplay-reaction S", "--report FILE", "--assets DIR"})
            EXPECT_NE(r.output.find(shown), std::string::npos) << shown << "\n" << r.output;
        EXPECT_EQ(r.output.find("TEXT"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(RS_APP_BINARY), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("./play.sh --balance N ") != std::string::npos, c.balance)
            << r.output;
        EXPECT_EQ(r.output.find("N from 1 to 100000") != std::string::npos, c.balance) << r.output;
    }
}

// A count the scripts cannot play (none, negative, past their limit, not decimal) is one line
// and exit code 2, as for the game's own options, before any run starts or anything builds.
TEST_F(CommandLine, EachBadCountGivenToTheScriptsIsOneLineAndExitCodeTwo) {
    // A copy of soak.sh alone, and balance.sh with a game that fails: should a count slip
    // through, the case fails at once rather than building or playing.
    fs::create_directories(dir.path() / "scripts");
    fs::copy_file(std::string(RS_SOURCE_DIR) + "/scripts/soak.sh", dir.path() / "scripts/soak.sh");
    const std::string soak = (dir.path() / "scripts/soak.sh").string() + " ";
    const std::string balance = std::string(RS_SOURCE_DIR) + "/scripts/balance.sh false false ";
    const std::string seeds = "--balance: expected a whole number of seeds from 1 to 100000";
    const std::string runs = "scripts/soak.sh N: expected a whole number from 1 to 100000";
    struct Case {
        std::string command, says;
    } cases[] = {
        {balance + "99999999999999999999999", seeds},
        {balance + "100001", seeds},
        {balance + "0", seeds},
        {balance + "-5", seeds},
        {balance + "0x10", seeds},
        {balance + "010", seeds},
        {balance + "''", seeds},
        {soak + "0", runs},
        {soak + "-5", runs},
        {soak + "x", runs},
        {soak + "0x10", runs},
        {soak + "100001", runs},
        {soak + "99999999999999999999999", runs},
        {soak + "--jobs 0 3", "--jobs: expected a whole number from 1 to 1024"},
        {soak + "--jobs 2x 3", "--jobs: expected"},
        {soak + "--first-seed 0x1 3", "--first-seed: expected a whole number from 0 to"},
        {soak + "3 4", "usage: scripts/soak.sh"},
        {soak, "usage: scripts/soak.sh"},
    };
    for (const Case& c : cases) {
        test::CommandRun r = test::runCommand(c.command + " 2>&1");
        EXPECT_EQ(r.status, 2) << c.command << "\n" << r.output;
        auto lines = linesOf(r.output);
        ASSERT_EQ(lines.size(), 1u) << c.command << "\n" << r.output;
        EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << c.command << "\n" << r.output;
    }
}

// SDL would open an invisible window and play at the wall clock's pace; the recording says
// which way the game was played.
TEST_F(CommandLine, AWindowWithoutADisplayIsOneLineAndHeadlessPlay) {
    auto recording = dir.path() / "rec.json";
    test::CommandRun r = test::runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RS_APP_BINARY) + " --assets " + assets +
        " --window --frames 3 --record " + recording.string() + files() + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(
        r.output,
        "window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); playing headless\n");
    auto header = nlohmann::json::parse(std::ifstream(recording))["recording"];
    EXPECT_EQ(header["window"], false) << header;
}

TEST_F(CommandLine, BothLimitsGivenStopTheRunAtTheEarlier) {
    // The first run would last 60 frames by time, so the limit of 10 frames ends it. In the
    // second, 0.1 seconds is 6 frames, which comes before 100.
    EXPECT_EQ(runAndReport("--assets " + assets + " --seconds 1 --frames 10")["frames"], 10);
    EXPECT_EQ(runAndReport("--assets " + assets + " --seconds 0.1 --frames 100")["frames"], 6);
    EXPECT_EQ(
        runAndReport("--assets " + assets + " --seed 18446744073709551615 --frames 3")["frames"], 3)
        << "the largest seed is a seed";
}

TEST_F(CommandLine, TheTerminalShowsWarningsOnlyAndTheLogFileEveryLine) {
    auto report = dir.path() / "report.json";
    const std::string args = "--assets " + assets + " --autoplay --seconds 8" + files();
    test::CommandRun quiet = runGame(args + " --report " + report.string());
    // The autopilot stops at the time limit before game over: that run fails, and still reports.
    ASSERT_TRUE(std::filesystem::exists(report)) << quiet.output;
    // The log kept in the report is the reference that the log file and the terminal are both
    // compared with.
    auto logged =
        nlohmann::json::parse(std::ifstream(report))["log"].get<std::vector<std::string>>();
    ASSERT_FALSE(logged.empty()) << "the run logs its developer lines";

    std::ifstream file(dir.path() / "run.log");
    std::stringstream fileText;
    fileText << file.rdbuf();
    // Compares order and count as well as text. The file has to be read before the verbose run
    // below, which is given the same log path.
    EXPECT_EQ(linesOf(fileText.str()), logged) << "the log file holds every line";
    // "LoadScene" is an info line of every run's start; warnings may show, it may not.
    auto terminal = linesOf(quiet.output);
    // Shows that the line was logged in the first place; otherwise its absence from the terminal
    // would prove nothing.
    ASSERT_NE(std::find(logged.begin(), logged.end(), "LoadScene"), logged.end());
    EXPECT_EQ(std::find(terminal.begin(), terminal.end(), "LoadScene"), terminal.end())
        << quiet.output;
    EXPECT_LT(terminal.size(), logged.size());

    // The lines searched for come from the first run, so this part relies on both runs logging the
    // same text.
    test::CommandRun verbose = runGame(args + " --verbose");
    auto shown = linesOf(verbose.output);
    for (const std::string& line : logged)
        EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end())
            << "--verbose shows every line; missing: " << line;
}

TEST_F(CommandLine, TheSettingsFileIsFoundBesideTheAssetsFromAnyFolder) {
    // The working folder has no settings file, so an empty output shows that the search starts
    // from the assets path.
    test::CommandRun elsewhere =
        runGame("--assets " + assets + " --frames 2" + files(), dir.path());
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_EQ(elsewhere.output, "") << "no word about a missing settings file";

    // An assets folder with no project folder around it says where it looked.
    fs::create_directories(dir.path() / "game" / "assets");
    // A project of one scene without objects, enough to run two frames and end with status 0.
    std::ofstream(dir.path() / "game" / "assets" / "project.json")
        << R"({"buildList": ["S"], "layers": ["Default"]})";
    fs::create_directories(dir.path() / "game" / "assets" / "scenes");
    std::ofstream(dir.path() / "game" / "assets" / "scenes" / "S.json") << R"({"objects": []})";
    // The assets path is relative this time, yet the message must name the full path of the
    // settings file. A missing file is reported without failing the run.
    test::CommandRun bare = runGame("--assets game/assets --frames 2" + files(), dir.path());
    EXPECT_EQ(bare.status, 0) << bare.output;
    EXPECT_NE(bare.output.find((dir.path() / "game" / "config" / "game.json").string()),
              std::string::npos)
        << bare.output;
}

}  // namespace
}  // namespace rs
