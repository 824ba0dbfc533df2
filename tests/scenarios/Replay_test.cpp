// --record and --input of a recording through the game binary: a game played in a window
// (under xvfb-run when there is no display) and an autopilot's run replay headless to the
// same report but for its wall-clock seconds; a recording against changed data still plays
// and says so first; a broken or damaged recording is refused with one line naming the place.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The game binary with `args`; with `shell`, `args` is a whole command instead, run with a
// display (under xvfb-run when there is none).
test::CommandRun runGame(const std::string& args, bool shell = false) {
    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::string prefix = shell && !display ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "";
    std::string cmd = "cd '" + std::string(RS_SOURCE_DIR) + "' && " + prefix +
                      (shell ? "" : std::string(RS_APP_BINARY) + " ") + args + " 2>&1";
    return test::runCommand(cmd);
}

bool canOpenAWindow() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ||
           std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

class Replay : public ::testing::Test {
protected:
    test::TempDir dir;

    // Every run with a store of its own, fresh, so both runs start from the same stock.
    std::string files(const std::string& name) const {
        return " --prefs " + (dir.path() / (name + ".db")).string() + " --log " +
               (dir.path() / (name + ".log")).string() + " --report " + report(name);
    }
    std::string report(const std::string& name) const {
        return (dir.path() / (name + ".json")).string();
    }
    json read(const std::string& name) const {
        std::ifstream in(report(name));
        return in ? json::parse(in) : json();
    }
    // The reports of two runs agree on everything but the wall clock and what the window's
    // devices said of themselves (a headless replay opens no sound output).
    void expectSameReport(const std::string& a, const std::string& b) {
        json ra = read(a), rb = read(b);
        ASSERT_TRUE(ra.is_object() && rb.is_object());
        for (json* r : {&ra, &rb}) {
            r->erase("wallSeconds");
            json& log = (*r)["log"];
            log.erase(std::remove_if(log.begin(), log.end(),
                                     [](const json& line) {
                                         auto text = line.get<std::string>();
                                         return text.starts_with("audio: no sound device") ||
                                                text.starts_with("audio: ALSA lib") ||
                                                text.starts_with("audio: the sound device");
                                     }),
                      log.end());
        }
        for (auto& [key, value] : ra.items())
            EXPECT_EQ(value, rb[key]) << "report key " << key << " differs";
        EXPECT_EQ(ra.size(), rb.size());
    }
    std::string write(const std::string& name, const std::string& text) const {
        auto file = dir.path() / name;
        std::ofstream(file) << text;
        return file.string();
    }
};

TEST_F(Replay, AGamePlayedInAWindowReplaysHeadlessToTheSameReport) {
    if (!canOpenAWindow()) GTEST_SKIP() << "no display and no xvfb-run";
    // Through the menu into the run: looks around, switches weapons, fires, pauses.
    std::string script = write("play.json", R"({"events": [
      {"at": 0.5, "click": "StartButton"},
      {"at": 2.0, "drag": {"from": [700, 360], "to": [520, 400], "seconds": 0.6}},
      {"at": 2.8, "click": "WeaponButton"}, {"at": 2.9, "click": "SlotGrenade"},
      {"at": 3.0, "drag": {"from": [760, 300], "to": [800, 320], "seconds": 0.3}},
      {"at": 3.7, "click": "SlotPistol"},
      {"at": 3.8, "pointerDown": [900, 500]}, {"at": 3.9, "pointerUp": [910, 500]},
      {"at": 4.0, "keyDown": "Q"}, {"at": 4.1, "keyUp": "Q"},
      {"at": 4.2, "click": "PauseButton"}, {"at": 4.8, "click": "ContinueButton"},
      {"at": 5.0, "drag": {"from": [640, 360], "to": [700, 340], "seconds": 0.4}}
    ]})");
    // A window's frames follow the wall clock until the player closes it (the terminate
    // signal closes it as the window's close button does).
    std::string rec = (dir.path() / "rec.json").string();
    test::CommandRun played =
        runGame("sh -c '" + std::string(RS_APP_BINARY) + " --window --seed 5 --input " + script +
                    " --record " + rec + files("played") +
                    " & game=$!; sleep 7; kill -TERM $game; wait $game'",
                true);
    ASSERT_EQ(played.status, 0) << played.output;

    std::string error;
    auto recording = engine::InputScript::load(rec, error);
    ASSERT_TRUE(recording && recording->recording()) << error;
    EXPECT_GT(recording->recording()->frames, 30);
    EXPECT_TRUE(recording->recording()->window);
    EXPECT_GT(recording->recording()->steps.size(), 1u) << "a window's frames differ in length";
    int clicks = 0, pointer = 0;
    std::ifstream in(rec);
    std::stringstream text;
    text << in.rdbuf();
    for (std::size_t at = 0; (at = text.str().find("\"click\"", at)) != std::string::npos; ++at)
        ++clicks;
    for (std::size_t at = 0; (at = text.str().find("\"pointerMove\"", at)) != std::string::npos;
         ++at)
        ++pointer;
    // How far the game got in its seven seconds depends on the machine; the menu's tap at
    // least, and the first drag, are in.
    EXPECT_GE(clicks, 1) << "the script's clicks are in the recording";
    EXPECT_GT(pointer, 0) << "and the drags";

    test::CommandRun replayed = runGame("--headless --input " + rec + files("replayed"));
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    expectSameReport("played", "replayed");
    auto log = read("played")["log"];
    EXPECT_EQ(std::find(log.begin(), log.end(), "input script: no button named \"SlotPistol\""),
              log.end())
        << "the weapon panel was open for the switch";
}

TEST_F(Replay, AnAutopilotRunReplaysWithoutTheAutopilot) {
    std::string rec = (dir.path() / "autopilot-rec.json").string();
    test::CommandRun played =
        runGame("--headless --autoplay --seed 2 --record " + rec + files("auto"));
    ASSERT_EQ(played.status, 0) << played.output;
    test::CommandRun replayed = runGame("--headless --input " + rec + files("again"));
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(replayed.output.find("autoplay:"), std::string::npos) << "no autopilot plays";
    expectSameReport("auto", "again");

    test::CommandRun both = runGame("--headless --autoplay --input " + rec + files("both"));
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.output, "--autoplay: " + rec +
                               " is a recording, which already holds the autopilot's input\n");
}

TEST_F(Replay, ARecordingAgainstOtherDataPlaysAndItsLogSaysSoFirst) {
    engine::InputRecorder recorder;
    for (int f = 1; f <= 30; ++f) recorder.beginFrame(f, 0.02);
    std::string rec = write("old.json", recorder.text({"Main", 1, "fnv1a64:0000000000000000"}));
    test::CommandRun r = runGame("--headless --input " + rec + files("old"));
    ASSERT_EQ(r.status, 0) << r.output;
    json report = read("old");
    EXPECT_EQ(report["frames"], 30);
    EXPECT_NEAR(report["simulatedSeconds"].get<double>(), 0.6, 1e-9) << "the recorded steps";
    std::string first = report["log"][0];
    EXPECT_TRUE(first.starts_with("input script: " + rec +
                                  " was recorded against other data (fnv1a64:0000000000000000, "
                                  "now fnv1a64:"))
        << first;
}

TEST_F(Replay, ABrokenRecordingIsRefusedWithOneLineNamingThePlace) {
    std::string rec = write("bad.json", R"({"recording": {"scene": "Main", "seed": 1,)"
                                        R"( "data": "x", "frames": 5, "steps": [[5, 0.02]]},)"
                                        R"( "events": [{"frame": 6, "press": "Fire1"}]})");
    test::CommandRun r = runGame("--headless --input " + rec + files("bad"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, rec + ": /events/0/frame: expected a whole number from 1 to 5\n");
}

// A recording damaged after it was written would replay into another game: it is refused
// whole, with one line naming the file, and nothing plays.
TEST_F(Replay, ADamagedRecordingIsRefusedWithOneLine) {
    std::string rec = (dir.path() / "short.json").string();
    test::CommandRun played = runGame("--headless --seed 4 --frames 40 --record " + rec);
    ASSERT_EQ(played.status, 0) << played.output;
    std::ifstream in(rec);
    std::stringstream text;
    text << in.rdbuf();
    std::string damaged = text.str();
    auto step = damaged.find("0.016666666666666666");
    ASSERT_NE(step, std::string::npos) << damaged;
    damaged.replace(step, 20, "0.02");  // another game's time steps
    write("short.json", damaged);
    test::CommandRun r = runGame("--headless --input " + rec + files("damaged"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, rec +
                            ": /recording/checksum: does not match the recording, which is "
                            "damaged and is not played\n");
    EXPECT_FALSE(fs::exists(report("damaged"))) << "nothing played";
}

}  // namespace
}  // namespace rs
