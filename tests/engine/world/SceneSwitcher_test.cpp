// Loading, replacing, adding and unloading scenes, and objects kept across loads.
#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/time.h"
#include "engine/world/SceneSwitcher.h"
#include "support/Spy.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Gives the names in the order scenes::loaded() lists them, which is the order of joining. A scene
// loaded twice appears twice.
std::vector<std::string> loadedNames() {
    std::vector<std::string> out;
    for (auto& s : scenes::loaded()) out.push_back(s.name);
    return out;
}

class SceneSwitcher : public ::testing::Test {
protected:
    void SetUp() override {
        t.engine().registry().add<test::Spy>("Spy");
        // The journal is reached through a free function and not through the engine, so it has to
        // be emptied for each test or entries of an earlier one would be counted.
        test::spyJournal().clear();
        t.writeAsset("scenes/Main.json", R"({"objects": [{"name": "Menu"}]})");
        t.writeAsset("scenes/LoadScene.json", R"({"objects": [{"name": "Loading"}]})");
        t.writeAsset(
            "scenes/GameFPS.json",
            R"({"objects": [{"name": "Run", "components": [{"type": "Spy", "label": "run"}]}]})");
        std::string error;
        // loadNow takes effect at once, so tests begin with Main loaded and no frame run. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(t.engine().scenes().loadNow("Main", error)) << error;
    }
    test::TestEngine t;
};

TEST_F(SceneSwitcher, AReplacingLoadTakesEffectAtTheEndOfTheFrame) {
    scenes::load("LoadScene");
    EXPECT_NE(findObject("Menu"), nullptr) << "the current scene lives out its frame";
    t.frames(1);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"LoadScene"}));
    EXPECT_EQ(findObject("Menu"), nullptr);
    EXPECT_NE(findObject("Loading"), nullptr);
}

// A pause set in one scene must not freeze the next: a replacing load puts the scale back to 1. A
// background load joins a running game and leaves the scale at 0.
TEST_F(SceneSwitcher, AReplacingLoadRestoresNormalTime) {
    setTimeScale(0);
    scenes::load("GameFPS");
    t.frames(1);
    EXPECT_EQ(timeScale(), 1.0f);
    setTimeScale(0);
    scenes::loadInBackground("LoadScene");
    t.frames(2);
    EXPECT_EQ(timeScale(), 0.0f) << "adding a scene changes nothing else";
}

TEST_F(SceneSwitcher, LoadingByBuildIndexUsesTheBuildList) {
    // Checked first so that a reordered build list fails here, with a clear cause, and not in the
    // load below.
    ASSERT_EQ(scenes::buildList().at(2), "GameFPS");
    scenes::load(2);
    t.frames(1);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"GameFPS"}));
    EXPECT_EQ(scenes::loaded()[0].buildIndex, 2);
}

TEST_F(SceneSwitcher, ABackgroundLoadJoinsLaterWithoutAnyoneWaiting) {
    // The request returns a progress object that later frames update. Nothing has happened before
    // the first frame; after one frame progress is above 0, and after the second the scene is in
    // and done is set.
    auto progress = scenes::loadInBackground("GameFPS");
    EXPECT_FALSE(progress->done);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main"}));
    t.frames(1);
    EXPECT_FALSE(progress->done);
    EXPECT_GT(progress->progress, 0.0f);
    t.frames(1);
    EXPECT_TRUE(progress->done);
    EXPECT_FLOAT_EQ(progress->progress, 1.0f);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main", "GameFPS"}));
    EXPECT_EQ(test::spyJournal().count("run started"), 1)
        << "the joining scene starts in its first frame";
}

TEST_F(SceneSwitcher, UnloadingRemovesOnlyThatScene) {
    auto progress = scenes::loadInBackground("GameFPS");
    t.frames(2);
    ASSERT_TRUE(progress->done);
    scenes::unload("Main");
    t.frames(1);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"GameFPS"}));
    EXPECT_NE(findObject("Run"), nullptr);
    EXPECT_EQ(findObject("Menu"), nullptr);
}

TEST_F(SceneSwitcher, EachUnloadRequestRemovesOneSceneOfThatName) {
    scenes::loadInBackground("LoadScene");
    scenes::loadInBackground("LoadScene");
    t.frames(2);
    ASSERT_EQ(loadedNames(), (std::vector<std::string>{"Main", "LoadScene", "LoadScene"}));
    scenes::unload("LoadScene");
    t.frames(1);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main", "LoadScene"}));
    // Two requests are queued in one frame with a single LoadScene left. Each is matched against
    // what remains at that point, so the first removes it and the second is logged.
    scenes::unload("LoadScene");
    scenes::unload("LoadScene");
    t.frames(1);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main"}));
    int refused = 0;
    // The comparison adds 1 for each line that matches exactly, so the sum counts refusals.
    for (auto& l : t.engine().log().lines())
        refused += l.text == "cannot unload scene 'LoadScene': not loaded";
    EXPECT_EQ(refused, 1) << "only the request that finds none left is refused";
}

TEST_F(SceneSwitcher, AKeptObjectSurvivesLaterLoads) {
    Object& ads = createObject("Ads");
    createObject("Cover", &ads);
    keepAcrossLoads(*ads.child("Cover"));  // keeps the whole tree from its root
    scenes::load("GameFPS");
    t.frames(1);
    scenes::load("Main");
    t.frames(1);
    // Compares addresses, so the survivor must be the same object and not one created again under
    // its name.
    EXPECT_EQ(findObject("Ads"), &ads);
    EXPECT_NE(findObject("Cover"), nullptr);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main"}))
        << "kept objects are in no listed scene";
}

TEST_F(SceneSwitcher, ARefusedRequestLogsAndKeepsTheCurrentScene) {
    // The call itself reports nothing; the failure appears in the log once the frame has run.
    scenes::load("Missing");
    t.frames(1);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Main"}));
    ASSERT_FALSE(t.engine().log().lines().empty());
    EXPECT_NE(t.engine().log().lines().back().text.find("Missing.json: cannot read the file"),
              std::string::npos);
}

TEST_F(SceneSwitcher, SpawnedObjectsJoinTheNewestScene) {
    auto progress = scenes::loadInBackground("GameFPS");
    t.frames(2);
    // Created after GameFPS has joined, so it belongs to that scene and outlives the unloading of
    // Main. Created before, it would have belonged to Main.
    Object& o = createObject("Fresh");
    scenes::unload("Main");
    t.frames(1);
    EXPECT_EQ(findObject("Fresh"), &o);
}

}  // namespace
}  // namespace rs
