// The end of a run on a small run scene whose preference store outlives each run: the panel
// shows the level reached, the kills and the score, keeps the best score under its own key,
// says when a run beat it, and a lower score leaves it; clearing the last level changes the
// title only.
#include "run/GameOverPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/ui.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/RunScene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// The results' labels, and the panel's component for the run's game-over object.
constexpr const char* kResults = R"(
  {"id": "title", "name": "Title", "components": [{"type": "Label"}]},
  {"id": "lvl", "name": "LevelLine", "components": [{"type": "Label"}]},
  {"id": "kills", "name": "KillsLine", "components": [{"type": "Label"}]},
  {"id": "scored", "name": "ScoreLine", "components": [{"type": "Label"}]},
  {"id": "best", "name": "BestLine", "components": [{"type": "Label"}]},)";
constexpr const char* kPanel = R"({"type": "GameOverPanel", "titleText": "title",
  "levelText": "lvl", "killsText": "kills", "scoreText": "scored", "bestText": "best"})";

class GameOverPanelTest : public ::testing::Test {
protected:
    // A run of two levels of one enemy each, on the store that outlives the engine.
    void start() {
        t = std::make_unique<test::TestEngine>(1, dir.path() / "prefs.db");
        test::writeRunAssets(*t);
        test::RunScene s;
        s.levels = test::levelObject("L1", 0, 1) + test::levelObject("L2", 20, 1);
        s.levelIds = R"("L1", "L2")";
        s.extra = kResults;
        s.gameOver = kPanel;
        std::string json = s.json();
        ASSERT_TRUE(t->loadSceneText("GameFPS", json));
        t->seconds(1.1);
    }
    void killOne() {
        for (Enemy* e : findComponents<Enemy>())
            if (!e->die) return e->Die();
    }
    static std::string text(const char* name) {
        Object* o = findObject(name);
        return o ? o->component<Label>()->text : "(hidden)";
    }

    test::TempDir dir;
    std::unique_ptr<test::TestEngine> t;
};

TEST_F(GameOverPanelTest, ShowsTheRunAndKeepsTheBestScoreWhichALowerScoreLeaves) {
    struct Case {
        const char* name;
        int score;      // the run's score when the bar empties
        int bestAfter;  // in the store afterwards
        const char* bestLine;
    } cases[] = {
        {"a first run sets the best", 40, 40, "New best score!"},
        {"a lower score leaves it", 25, 40, "Best score: 40"},
        {"a higher one replaces it", 55, 55, "New best score!"},
        {"an equal one is no new best", 55, 55, "Best score: 55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        killOne();  // the first level is done; the second is taken
        t->seconds(1.1);
        GameController::Score = c.score;
        GameController::instance->reduceHealth(1);
        t->frames(2);
        EXPECT_EQ(text("Title"), "Game over");
        EXPECT_EQ(text("LevelLine"), "Level reached: 2 / 2");
        EXPECT_EQ(text("KillsLine"), "Kills: 1");
        EXPECT_EQ(text("ScoreLine"), "Score: " + std::to_string(c.score));
        EXPECT_EQ(text("BestLine"), c.bestLine);
        EXPECT_EQ(prefs::get("BestScore", -1), c.bestAfter);
        t.reset();
    }
}

TEST_F(GameOverPanelTest, ClearingTheLastLevelShowsTheSamePanelUnderItsOwnTitle) {
    start();
    killOne();
    t->seconds(1.1);
    killOne();
    t->frames(2);
    EXPECT_TRUE(GameController::endGame);
    EXPECT_EQ(text("Title"), "All levels clear");
    EXPECT_EQ(text("LevelLine"), "Level reached: 2 / 2");
    EXPECT_EQ(text("KillsLine"), "Kills: 2");
    EXPECT_EQ(text("BestLine"), "New best score!") << "its score is the first stored";
}

}  // namespace
}  // namespace rs
