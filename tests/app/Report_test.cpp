// The game binary's command line and the report: a refused first scene fails the run, and
// the same seed and input replay the same run.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "core/log.h"
#include "core/random.h"
#include "core/render.h"
#include "core/scene.h"
#include "engine/world/Report.h"
#include "engine/world/SceneSwitcher.h"
#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Wanders by random steps and logs each, so any difference between runs shows.
class Wanderer : public Component {
public:
    int steps = 0;
    // Two random draws each frame, in a fixed order: one moves the object along x, the other
    // decides whether a step is counted and logged. Position and count thus both carry the seed
    // into the report.
    void frameTick() override {
        object().setPosition(object().position() + Vec3{randomFloat(-1, 1), 0, 0});
        if (randomInt(0, 10) == 0) logLine("step " + std::to_string(++steps));
    }
    static void fields(FieldList<Wanderer>& f) { f.field("steps", &Wanderer::steps); }
};

// Each call builds its own engine from the seed, so two runs can be compared within one test. The
// type is registered before the scene loads because the scene text refers to it by name.
nlohmann::json reportOfRun(uint64_t seed) {
    test::TestEngine t(seed);
    t.engine().registry().add<Wanderer>("Wanderer");
    EXPECT_TRUE(t.loadSceneText(
        "S", R"({"objects": [{"name": "W", "components": [{"type": "Wanderer"}]}]})"));
    t.frames(300);
    auto r = engine::buildReport(t.engine(), 0.0);
    // Wall time does not follow from the seed, so it is kept out of the comparison.
    r.erase("wallSeconds");
    return r;
}

TEST(Report, TheSameSeedGivesTheSameReport) {
    auto a = reportOfRun(7);
    auto b = reportOfRun(7);
    auto c = reportOfRun(8);
    EXPECT_EQ(a, b);
    // Without a differing seed, a report that ignored the run altogether would pass the equality
    // above.
    EXPECT_NE(a, c);
    EXPECT_EQ(a["frames"], 300);
    EXPECT_EQ(a["objects"][0]["components"][0]["type"], "Wanderer");
    EXPECT_TRUE(a["objects"][0]["components"][0]["fields"].contains("steps"));
}

// Draws one line per frame while `draw` is set.
class LineDrawer : public Component {
public:
    bool draw = true;
    void frameTick() override {
        if (draw) debug::line({1, 2, 3}, {4, 5, 6}, {0, 1, 0, 1});
    }
};

// Three drawing frames must leave one line, and a further frame without drawing must leave none,
// so old lines have to go even when no new one replaces them.
TEST(Report, KeepsTheDebugLinesOfTheLastFrameOnly) {
    test::TestEngine t;
    t.engine().registry().add<LineDrawer>("LineDrawer");
    ASSERT_TRUE(t.loadSceneText(
        "S", R"({"objects": [{"name": "D", "components": [{"type": "LineDrawer"}]}]})"));
    t.frames(3);
    auto r = engine::buildReport(t.engine(), 0.0);
    ASSERT_EQ(r["debugLines"].size(), 1u) << "one frame's lines, not three";
    // JSON numbers compare by value, so these whole numbers match coordinates stored as floats.
    EXPECT_EQ(r["debugLines"][0]["from"], nlohmann::json({1, 2, 3}));
    EXPECT_EQ(r["debugLines"][0]["to"], nlohmann::json({4, 5, 6}));
    EXPECT_EQ(r["debugLines"][0]["color"], nlohmann::json({0, 1, 0, 1}));
    findObject("D")->component<LineDrawer>()->draw = false;
    t.frames(1);
    EXPECT_TRUE(engine::buildReport(t.engine(), 0.0)["debugLines"].empty());
}

// Error output is merged into standard output, so a test that compares the output sees both
// streams.
test::CommandRun runGame(const std::string& args) {
    return test::runCommand(std::string(RS_APP_BINARY) + " " + args + " 2>&1");
}

TEST(GameBinary, ARefusedFirstSceneEndsTheRunWithOneLineAndAFailure) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // the game starts.
    std::ofstream(dir.path() / "scenes" / "Broken.json")
        << R"({"objects": [{"components": [{"type": "Nope"}]}]})";
    std::ofstream(dir.path() / "project.json") << R"({"layers": ["Default"]})";
    test::CommandRun r =
        runGame("--assets " + dir.path().string() + " --scene Broken --frames 1 --prefs " +
                (dir.path() / "p.db").string() + " --config " + RS_SOURCE_DIR +
                "/config/game.json --log " + (dir.path() / "log").string());
    EXPECT_NE(r.status, 0);
    // The whole output is compared, so one extra line on either stream fails the test.
    EXPECT_EQ(r.output, (dir.path() / "scenes" / "Broken.json").string() +
                            ": /objects/0/components/0/type: unknown component 'Nope'\n");
}

TEST(GameBinary, WritesAReportOfTheFramesItRan) {
    test::TempDir dir;
    auto report = dir.path() / "report.json";
    test::CommandRun r =
        runGame(std::string("--assets ") + RS_SOURCE_DIR + "/assets --frames 12 --report " +
                report.string() + " --prefs " + (dir.path() / "p.db").string() + " --log " +
                (dir.path() / "log").string());
    // Stops here on failure, since the report may not exist and parsing would then throw.
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
    EXPECT_EQ(j["frames"], 12);
    // 12 frames of 1/60 s make 0.2 s; the tolerance absorbs rounding.
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 12.0 / 60.0, 1e-9);
    EXPECT_EQ(j["loadedScenes"][0], "Main") << "the build list's first scene";
}

}  // namespace
}  // namespace rs
