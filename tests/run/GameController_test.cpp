// The run controller on a small run scene: levels, waves and their release, kills and score,
// the health bar, game over, weapon choice, pause and the scene buttons.
#include "run/GameController.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/navigation.h"
#include "core/resources.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/Random.h"
#include "run/Enemy.h"
#include "run/PlayerController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

// The tests drive the controller through its public methods and read the results from the scene.
// Tests that need a fresh log or a seed of their own build a separate engine and leave t unused.
class GameControllerTest : public ::testing::Test {
protected:
    void load(const test::RunScene& scene) {
        // The assets have to be on disk before the run starts, since the controller loads its
        // enemy templates by path.
        test::writeRunAssets(t);
        ASSERT_TRUE(t.loadSceneText("GameFPS", scene.json()));
        t.frames(1);  // the start hooks
        // A plain pointer to the controller of this scene. A restart puts another controller in
        // its place, so gc must not be followed after one.
        gc = GameController::instance.get();
        ASSERT_TRUE(gc);
    }
    // Enemies that wait in the pool are inactive and are not found by tag, and dead ones have lost
    // the tag. What is left is the enemies released and still alive.
    int activeEnemies() { return static_cast<int>(findAllWithTag("Enemy").size()); }
    Vec3 playerAt() { return PlayerController::instance->object().position(); }
    void killFirstLive() {
        // Does nothing when no enemy is alive, so tests check the number of released enemies or
        // the effect of the kill as well.
        for (Enemy* e : findComponents<Enemy>())
            if (!e->die) return e->Die();
    }

    test::TestEngine t;
    GameController* gc = nullptr;
};

TEST_F(GameControllerTest, AWaveOfThreeIsReleasedOneAtATimeOneOrTwoSecondsApart) {
    test::RunScene s;
    // The arguments are the name, the x the player moves to, the number of enemies and the number
    // of spawn points. The two points lie at x = 5 and x = 8, as the last check shows.
    s.levels = test::levelObject("L1", 5, 3, 2);
    s.levelIds = R"("L1")";
    load(s);
    EXPECT_FLOAT_EQ(GameController::SpeedEnemy, 1.5f) << "the first level is taken at start";
    // With the frame that load() ran this makes 59, one short of the second that the move takes.
    t.frames(58);
    EXPECT_EQ(activeEnemies(), 0) << "no wave while the player is still moving";
    std::vector<double> releases;
    int seen = 0;
    // The first release comes at about 1 s and the others at most 2 s apart, so the third is due
    // by about 5 s. The limit of six seconds keeps a stalled chain from looping forever.
    for (int f = 0; f < 6 * 60 && seen < 3; ++f) {
        t.frames(1);
        // One time is stored per rise in the count, however large the rise. Two enemies released
        // in the same frame would therefore leave fewer than three times and fail the assertion
        // below.
        if (int n = activeEnemies(); n > seen) {
            seen = n;
            releases.push_back(gameTime());
        }
    }
    ASSERT_EQ(releases.size(), 3u);
    EXPECT_NEAR(playerAt().x, 5, 1e-4f);
    for (std::size_t i = 1; i < releases.size(); ++i) {
        double gap = releases[i] - releases[i - 1];
        EXPECT_TRUE(std::abs(gap - 1) < 0.05 || std::abs(gap - 2) < 0.05) << gap;
    }
    for (Object* e : findAllWithTag("Enemy")) {
        EXPECT_EQ(e->name, "Zombie (copy)");
        float x = e->position().x;
        EXPECT_TRUE(std::abs(x - 5) < 1e-4f || std::abs(x - 8) < 1e-4f) << x;
    }
}

TEST_F(GameControllerTest, LevelEndsOnTheKillThatBringsCountToZeroAndTheNextMoveStarts) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 5, 2) + test::levelObject("L2", 20, 1);
    s.levelIds = R"("L1", "L2")";
    load(s);
    // One second for the move, then up to two until the second release, with time to spare.
    t.seconds(4.5);  // arrived, both released
    ASSERT_EQ(activeEnemies(), 2);
    killFirstLive();
    EXPECT_EQ(gc->CountEnemy, 1);
    EXPECT_FLOAT_EQ(GameController::SpeedEnemy, 1.5f);
    killFirstLive();
    // No frame runs between the kill and these checks: the next level and its speed bonus are
    // taken inside the kill itself. The player's move is what needs the second that follows.
    EXPECT_FLOAT_EQ(GameController::SpeedEnemy, 2.0f) << "the second level is taken at once";
    EXPECT_EQ(GameController::level->object().name, "L2");
    t.seconds(1.05);
    EXPECT_NEAR(playerAt().x, 20, 1e-4f);
    // Two dead from the first level and one released on the second.
    EXPECT_EQ(findComponents<Enemy>().size(), 3u) << "the dead of the first wave stay";
    EXPECT_FALSE(t.logged("GameOver"));
}

TEST_F(GameControllerTest, TheLastKillOfTheLastLevelEndsTheRunLikeDeath) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 5, 1);
    s.levelIds = R"("L1")";
    load(s);
    t.seconds(1.1);
    // The last kill is worth the whole distance to the player, which can be 0, so the score is
    // asked not to fall and not to rise.
    int before = GameController::Score;
    killFirstLive();
    EXPECT_TRUE(GameController::endGame);
    // findObject passes over hidden objects, so finding the panel means that it is shown.
    EXPECT_TRUE(findObject("PanelGameOver"));
    EXPECT_TRUE(t.logged("GameOver"));
    EXPECT_GE(GameController::Score, before);
    // The label is rewritten once a frame, so it needs one more to show the score of the last
    // kill.
    t.frames(1);
    EXPECT_EQ(findObject("Score")->component<Label>()->text,
              "Score: " + std::to_string(GameController::Score));
}

TEST_F(GameControllerTest, ARunWithoutLevelsEndsAtOnceWithoutMovingThePlayer) {
    // The end comes within the first frame, inside load(), because there is no level to take.
    load(test::RunScene{});
    EXPECT_TRUE(GameController::endGame);
    EXPECT_TRUE(t.logged("GameOver"));
    t.seconds(1.5);
    EXPECT_NEAR(playerAt().x, 0, 1e-6f);
    // The argument true includes inactive enemies, so this shows that no wave was made, not just
    // that none was released.
    EXPECT_EQ(findComponents<Enemy>(true).size(), 0u);
}

// Each row takes away one of the three things a level needs. The templates belong to the scene and
// not to a level, so without them no level is playable. That row therefore lists just the bad one
// and expects the run to end.
TEST_F(GameControllerTest, UnplayableLevelsAreSkippedWithOneLineAndTheNextIsTaken) {
    struct Case {
        const char* name;
        int numEnemy;
        int spawnPoints;
        const char* templates;
    } cases[] = {{"no enemies", 0, 1, R"(["Enemies/Zombie"])"},
                 {"no spawn point", 2, 0, R"(["Enemies/Zombie"])"},
                 {"no template", 2, 1, "[]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per row starts with an empty log, so the line from one row cannot satisfy
        // the check of the next.
        test::TestEngine fresh;
        test::writeRunAssets(fresh);
        test::RunScene s;
        s.templates = c.templates;
        s.levels = test::levelObject("Bad", 5, c.numEnemy, c.spawnPoints) +
                   (std::string(c.templates) == "[]" ? "" : test::levelObject("Good", 9, 1));
        s.levelIds = std::string(c.templates) == "[]" ? R"("Bad")" : R"("Bad", "Good")";
        ASSERT_TRUE(fresh.loadSceneText("GameFPS", s.json()));
        fresh.frames(1);
        EXPECT_TRUE(
            fresh.logged("assets/scenes/GameFPS.json: Bad: Level skipped: it needs numEnemy of at "
                         "least 1, a spawn point and an enemy template"));
        fresh.seconds(1.1);
        if (std::string(c.templates) == "[]") {
            EXPECT_TRUE(GameController::endGame) << "nothing playable: the run ends";
        } else {
            EXPECT_EQ(GameController::level->object().name, "Good");
            // The bonus of 1.5 is that of the first level taken. Had the skipped one counted, it
            // would stand at 2.0.
            EXPECT_FLOAT_EQ(GameController::SpeedEnemy, 1.5f) << "a skipped level adds no speed";
            EXPECT_EQ(static_cast<int>(findAllWithTag("Enemy").size()), 1);
        }
    }
}

// A negative count is a slip in the data, not a level to skip: the run scene is refused with
// one line naming the place.
TEST_F(GameControllerTest, ALevelWithANegativeEnemyCountIsRefusedWithTheRunScene) {
    test::TestEngine fresh;
    test::writeRunAssets(fresh);
    test::RunScene s;
    s.levels = test::levelObject("Bad", 5, -2) + test::levelObject("Good", 9, 1);
    s.levelIds = R"("Bad", "Good")";
    std::string error;
    EXPECT_FALSE(fresh.loadSceneText("GameFPS", s.json(), &error));
    // The error is matched in two pieces, before and after the object's index, because the index
    // depends on where the run scene places its levels.
    EXPECT_NE(error.find("GameFPS.json: /objects/"), std::string::npos) << error;
    EXPECT_NE(error.find("/components/0/numEnemy: whole number below the limit of 0"),
              std::string::npos)
        << error;
    // A refused scene must leave nothing half loaded behind.
    EXPECT_TRUE(scenes::loaded().empty());
}

TEST_F(GameControllerTest, AnEmptyEntryOfTheLevelListIsSkippedNamingTheControllersList) {
    test::TestEngine fresh;
    test::writeRunAssets(fresh);
    test::RunScene s;
    s.levels = test::levelObject("Good", 9, 1);
    // A null entry has no level object to name, so the message gives the controller's object and
    // the field that holds the list. The entry after it is still taken.
    s.levelIds = R"(null, "Good")";
    ASSERT_TRUE(fresh.loadSceneText("GameFPS", s.json()));
    fresh.frames(1);
    EXPECT_TRUE(
        fresh.logged("assets/scenes/GameFPS.json: Run: GameController/lstLevel: Level "
                     "skipped: it needs numEnemy of at least 1, a spawn point and an "
                     "enemy template"));
    EXPECT_EQ(GameController::level->object().name, "Good");
}

TEST_F(GameControllerTest, StrikesLowerTheBarFlashTheOverlayOneFrameAndAnEmptyBarEndsTheRun) {
    load(test::RunScene{});  // no level: still a bar to strike
    // Without levels the run has ended during load(). The flag is put back by hand so that the
    // strikes below count and their own end of the run can be seen.
    GameController::endGame = false;
    Image* bar = findObject("HealthBar")->component<Image>();
    Object* hurt = nullptr;
    // The overlay starts hidden, and findObject would not return it, so the list of all scene
    // objects is searched.
    for (Object* o : sceneObjects())
        if (o->name == "PanelHealth") hurt = o;
    PlayerController::instance->Hit(0.25f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.75f);
    EXPECT_TRUE(hurt->isActive());
    t.frames(1);
    EXPECT_FALSE(hurt->isActive());
    EXPECT_FALSE(GameController::endGame);
    // A strike larger than what is left stops at 0 and does not go negative.
    PlayerController::instance->Hit(5);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0);
    EXPECT_TRUE(GameController::endGame);
    // This frame clears the overlay, so the check after the next strike sees what that strike
    // alone did.
    t.frames(1);
    PlayerController::instance->Hit(0.1f);
    EXPECT_FALSE(hurt->isActive()) << "an empty bar ignores strikes";
}

TEST_F(GameControllerTest, PauseHoldsTheMoveAndTheReleaseChainWhileLabelsStillRefresh) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 6, 2);
    s.levelIds = R"("L1")";
    load(s);
    // With the frame from load() the player is about halfway through the one-second move when the
    // pause comes.
    t.frames(30);
    gc->OnClickSetting();
    Vec3 held = playerAt();
    // Set directly, as no kill can happen while the game is held. The label has to pick it up
    // during the pause.
    GameController::Score = 42;
    t.seconds(3);
    EXPECT_FLOAT_EQ(playerAt().x, held.x);
    EXPECT_EQ(activeEnemies(), 0);
    EXPECT_EQ(findObject("Score")->component<Label>()->text, "Score: 42");
    EXPECT_TRUE(findObject("PanelPause"));
    gc->OnClickContinue();
    EXPECT_FALSE(findObject("PanelPause"));
    // A little under half a second of the move was left, so 0.6 s is enough to arrive and release
    // the first enemy. The second is at least another second away.
    t.seconds(0.6);
    EXPECT_NEAR(playerAt().x, 6, 1e-4f);
    EXPECT_EQ(activeEnemies(), 1);
}

TEST_F(GameControllerTest, RestartWhilePausedLeadsToARunningNextRun) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 6, 1);
    s.levelIds = R"("L1")";
    load(s);
    gc->OnClickSetting();
    // The operation is called by name on the controller's object, the way a scene button reaches
    // it.
    findObject("Run")->callOperation("OnClickRestart");
    t.frames(1);
    ASSERT_TRUE(GameController::instance);
    // The old pointer is compared here and not followed.
    EXPECT_NE(GameController::instance.get(), gc);
    // The pause stops time. If the restart left it stopped, the next run would load and then stand
    // still, which the move below would show.
    EXPECT_FLOAT_EQ(timeScale(), 1);
    t.seconds(1.1);
    EXPECT_NEAR(playerAt().x, 6, 1e-4f) << "the next run's move finishes";
}

TEST_F(GameControllerTest, EveryAddedLoadingScreenIsUnloadedByTheRunStart) {
    for (int screens : {0, 1, 2}) {
        SCOPED_TRACE(screens);
        test::TestEngine fresh;
        test::writeRunAssets(fresh);
        ASSERT_TRUE(fresh.loadSceneText("Main", R"({"objects": [{"name": "Menu"}]})"));
        fresh.writeAsset("scenes/LoadScene.json", R"({"objects": [{"name": "Spinner"}]})");
        // Each request adds one more copy of the same scene, so two of them leave two scenes named
        // LoadScene to unload.
        for (int i = 0; i < screens; ++i) scenes::loadInBackground("LoadScene");
        fresh.frames(2);
        fresh.writeAsset("scenes/GameFPS.json", test::RunScene{}.json());
        scenes::loadInBackground("GameFPS");
        fresh.frames(4);
        ASSERT_TRUE(GameController::instance);
        std::vector<std::string> names;
        for (auto& sc : scenes::loaded()) names.push_back(sc.name);
        // The menu scene stays loaded beside the run. With two screens, unloading one by name
        // would leave the other in this list.
        EXPECT_EQ(names, (std::vector<std::string>{"Main", "GameFPS"}));
        // The row with no loading screen must not try to unload one, as that would log this line.
        EXPECT_FALSE(fresh.logged("cannot unload scene 'LoadScene': not loaded"));
    }
}

// Fixes the order in which the controller uses the random numbers. An added, dropped or moved draw
// shifts all later ones, so the same seed would then play out differently.
TEST(GameControllerRelease, DrawsThePoolIndexThenTheSpeedJitterThenTheDelay) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        // The same draws by hand: the wave's template and spawn point per enemy, then per
        // release the pool index, the released enemy's speed jitter and the next delay.
        engine::Random r(seed);
        // Two draws per enemy, for two enemies. With one template and one spawn point the result
        // can only be 0, but the calls are repeated so that the generator goes through the same
        // steps as in the game.
        for (int i = 0; i < 2; ++i) r.range(0, 1), r.range(0, 1);
        r.range(0, 2);
        // Base speed 3, the first level's bonus of 1.5 and the random part.
        float firstSpeed = 3 + 1.5f + r.range(-0.5f, 0.5f);
        // The upper end is left out for whole numbers, so this gives a gap of 1 or 2 seconds. The
        // draw after it picks from the single enemy left in the pool.
        int gap = r.range(1, 3);
        r.range(0, 1);
        float secondSpeed = 3 + 1.5f + r.range(-0.5f, 0.5f);

        test::TestEngine t(seed);
        test::writeRunAssets(t);
        test::RunScene s;
        s.levels = test::levelObject("L1", 0, 2);
        s.levelIds = R"("L1")";
        ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
        std::vector<NavAgent*> released;
        std::vector<double> at;
        for (int f = 0; f < 5 * 60 && released.size() < 2; ++f) {
            t.frames(1);
            for (Object* e : findAllWithTag("Enemy")) {
                NavAgent* agent = e->component<NavAgent>();
                // Agents already noted are skipped, so the list keeps the order of release and
                // released[0] is the enemy of the first draw.
                if (std::find(released.begin(), released.end(), agent) != released.end()) continue;
                released.push_back(agent);
                at.push_back(gameTime());
            }
        }
        ASSERT_EQ(released.size(), 2u);
        EXPECT_FLOAT_EQ(released[0]->speed, firstSpeed);
        EXPECT_FLOAT_EQ(released[1]->speed, secondSpeed);
        // The tolerance is a little more than one frame, about 0.017 s, since a release is noticed
        // at the end of the frame it falls in.
        EXPECT_NEAR(at[1] - at[0], gap, 0.02);
    }
}

TEST_F(GameControllerTest, AKillAfterGameOverStillScoresAndCanTakeTheNextLevel) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 5, 2) + test::levelObject("L2", 20, 1);
    s.levelIds = R"("L1", "L2")";
    load(s);
    t.seconds(4.5);  // arrived, both released
    ASSERT_EQ(activeEnemies(), 2);
    gc->GameOver();
    Object* first = findAllWithTag("Enemy")[0];
    // Placed and killed without a frame in between, so the score is the whole part of 6.5.
    first->setPosition(playerAt() + Vec3{0, 0, 6.5f});
    first->component<Enemy>()->Die();
    EXPECT_EQ(GameController::Score, 6);
    EXPECT_EQ(gc->CountEnemy, 1);
    killFirstLive();
    EXPECT_EQ(GameController::level->object().name, "L2") << "the end of the run is not looked at";
    EXPECT_FLOAT_EQ(GameController::SpeedEnemy, 2.0f);
}

TEST_F(GameControllerTest, GameOverSwitchesOffThePendingAgentsAndTheReleasesGoOn) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 5, 3);
    s.levelIds = R"("L1")";
    load(s);
    // Just past the first release. The next follows at least a second after it, so two enemies are
    // still waiting in the pool.
    t.seconds(1.05);
    ASSERT_EQ(activeEnemies(), 1);
    NavAgent* released = findAllWithTag("Enemy")[0]->component<NavAgent>();
    gc->GameOver();
    EXPECT_TRUE(released->enabled()) << "a released enemy stops through endGame instead";
    std::vector<NavAgent*> pending;
    // Inactive enemies are included, which is how the waiting ones are found. The released one is
    // told apart by its agent.
    for (Enemy* e : findComponents<Enemy>(true))
        if (e->component<NavAgent>() != released) pending.push_back(e->component<NavAgent>());
    ASSERT_EQ(pending.size(), 2u);
    for (NavAgent* a : pending) EXPECT_FALSE(a->enabled());
    // Two releases remain, at most 2 s apart, so 4.1 s covers the longest case.
    t.seconds(4.1);
    EXPECT_EQ(activeEnemies(), 3) << "the chain releases them all the same";
    EXPECT_TRUE(gc->lstEnemy.empty());
    for (NavAgent* a : pending) EXPECT_FALSE(a->enabled()) << "released, they stand still";
}

// The wait that the last release of a wave leaves behind is not cancelled. Started here by
// hand half a second into the move to the next level, it ends half a second off the beat of
// the new wave's own chain, which releases on whole seconds from the wave's creation.
TEST_F(GameControllerTest, AWaitLeftFromThePreviousWaveStartsASecondReleaseChain) {
    test::RunScene s;
    s.levels = test::levelObject("L1", 5, 1) + test::levelObject("L2", 9, 4);
    s.levelIds = R"("L1", "L2")";
    load(s);
    // The release comes at about 1 s and the wait after it lasts at most 2 s more. The first chain
    // is therefore finished, and the routine started below is the one left over.
    t.seconds(3.5);  // the one enemy released, its chain's wait run out on the empty pool
    killFirstLive();
    t.seconds(0.5);
    // If the kill is at 0, the new wave is made at 1.0. This wait starts at 0.5 and lasts 1 or 2
    // s, so it ends at 1.5 or 2.5, which is 0.5 or 1.5 after the wave was made.
    gc->startRoutine(gc->delaySpawEnemy());
    std::set<Object*> seen;
    std::vector<double> releases;
    double created = -1;
    for (int f = 0; f < 8 * 60 && seen.size() < 4; ++f) {
        t.frames(1);
        // Noted before the releases of the same frame are looked at, because the wave's first
        // enemy can come out in the frame that creates it and its time is measured from here.
        if (created < 0 && gc->CountEnemy == 4) created = gameTime();
        // The enemy killed on the first level has lost its tag, so the set holds enemies of the
        // new wave alone. Insertion reports whether one is new.
        for (Object* e : findAllWithTag("Enemy"))
            if (seen.insert(e).second) releases.push_back(gameTime() - created);
    }
    ASSERT_EQ(releases.size(), 4u);
    int offBeat = 0;
    // Counts times that lie half a second off a whole one. For 1.49 the distance to 1 is 0.49,
    // which is within 0.05 of 0.5 and adds one; for 2.02 it is 0.02 and adds nothing.
    for (double r : releases) offBeat += std::abs(std::abs(r - std::round(r)) - 0.5) < 0.05;
    EXPECT_GE(offBeat, 1) << "a release of the second chain";
    // More time on an empty pool must not bring out a fifth enemy or fail on the missing entry.
    t.seconds(3);
    EXPECT_EQ(activeEnemies(), 4) << "the chains share the pool and stop when it is empty";
    EXPECT_TRUE(gc->lstEnemy.empty());
}

TEST_F(GameControllerTest, AWaveChoosesAmongSeveralEnemyTemplates) {
    // This template sets no tag, yet all twelve enemies are expected to carry Enemy, so the tag
    // has to come from making the wave.
    t.writeAsset("resources/Enemies/Runner.json",
                 R"({"name": "Runner", "components": [{"type": "Enemy",
                     "enemyInformation": {"Speed": 7}, "popupText": "p"},
                     {"type": "NavAgent"}, {"type": "Animator", "controller": "Enemies/Zombie"},
                     {"type": "MiniMapComponent"}],
                     "children": [{"id": "p", "name": "P", "components": [{"type": "Label"}]}]})");
    test::RunScene s;
    s.templates = R"(["Enemies/Zombie", "Enemies/Runner"])";
    s.levels = test::levelObject("L1", 5, 12);
    s.levelIds = R"("L1")";
    load(s);
    t.seconds(1.05);
    std::map<std::string, int> made;
    // Most of the wave is still waiting after 1.05 s, so inactive enemies are counted too.
    for (Enemy* e : findComponents<Enemy>(true)) {
        ++made[e->object().name];
        EXPECT_EQ(e->object().tag, "Enemy");
        float expected = e->object().name == "Runner (copy)" ? 7 : 3;
        EXPECT_FLOAT_EQ(e->enemyInformation.Speed, expected) << "each keeps its template's stats";
    }
    // A name that did not turn up reads as 0 from the map. At even odds, twelve draws would miss
    // one of the two templates about once in two thousand seeds.
    EXPECT_EQ(made["Zombie (copy)"] + made["Runner (copy)"], 12);
    EXPECT_GT(made["Zombie (copy)"], 0);
    EXPECT_GT(made["Runner (copy)"], 0);
}

// Adds six weapon objects to a run without levels, so no enemies or moves get in the way and what
// changes is the weapon in hand and the picker.
class WeaponChoice : public GameControllerTest {
protected:
    void SetUp() override {
        test::RunScene s;
        // Disabled gun controllers: found by the weapon switch, but they never act.
        const char* off = R"(, "enabled": false)";
        s.weapons = test::gunObject("tommy", "Tommy", off) + "," +
                    test::gunObject("shoot", "ShootGun", off) + "," +
                    test::gunObject("gren", "Grenade", off) + "," +
                    test::gunObject("bomb", "Bomber", off) + "," +
                    test::gunObject("heli", "Helicoper", off) + "," +
                    test::gunObject("pistol", "NewGun_semi", off);
        load(s);
        // The start hides five of the weapons, so the objects are collected from the full list,
        // hidden ones included, and looked up by name from here on.
        for (Object* o : sceneObjects()) byName[o->name] = o;
        gc->DefaultGun = byName["pistol"];
    }
    std::string active() {
        // Lists all active weapons, not just the first, so two in hand at once would read "pistol
        // tommy" and fail the comparison.
        std::string out;
        for (const char* n : {"pistol", "tommy", "shoot", "gren", "bomb", "heli"})
            if (byName[n]->isActive()) out += std::string(out.empty() ? "" : " ") + n;
        return out;
    }
    std::map<std::string, Object*> byName;
};

TEST_F(WeaponChoice, EachWeaponValuePutsItsObjectInHandAndTogglesOrHidesThePicker) {
    EXPECT_EQ(active(), "pistol") << "the start hides the five, not the pistol";
    // The rows run in order on one scene, so the picker's state carries over. It starts hidden,
    // and false toggles it: shown after the first row, hidden after the second. True hides it
    // whatever it was. Value 9 matches no weapon, so the grenade from the row before stays in hand
    // while the picker still toggles.
    struct Case {
        weapon w;
        bool hideMenu;
        const char* inHand;
        bool panelAfter;
    } cases[] = {
        {weapon::Tommy, false, "tommy", true},
        {weapon::NewGun_semi, false, "pistol", false},
        {weapon::ShootGun, true, "shoot", false},
        {weapon::Bomber, false, "bomb", true},
        {weapon::Helicoper, false, "heli", false},
        {weapon::Grenade, true, "gren", false},
        {static_cast<weapon>(9), false, "gren", true},
        {weapon::NewGun_semi, true, "pistol", false},
    };
    Object* slots = byName["Slots"];
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.w));
        // Shown again before each choice, so that its hiding is seen anew for each of the known
        // values 0 to 5. For 9 nothing is asked of it.
        byName["TargetGrenade"]->setActive(true);
        gc->OnClickSelectedWeapon(c.w, c.hideMenu);
        EXPECT_EQ(active(), c.inHand);
        EXPECT_EQ(slots->isActive(), c.panelAfter);
        if (static_cast<int>(c.w) <= 5) {
            EXPECT_FALSE(byName["TargetGrenade"]->isActive());
        }
    }
}

// The gun inventory's pistol is spawned in the routine phase and a slot tapped in the same
// frame's UI phase finds it live but not started: it is in hand, so it is hidden all the same.
TEST_F(WeaponChoice, AGunSpawnedThisFrameIsHiddenBeforeItsOwnStart) {
    t.writeAsset("resources/Guns/Spare.json", test::gunObject("spare", "NewGun_semi"));
    // No frame runs between the spawn and the choice, so the copy has not started. A switch that
    // knew just the guns that had registered themselves at their start would leave it showing.
    Object& spare = spawn(loadTemplate("Guns/Spare"));
    gc->OnClickSelectedWeapon(weapon::Tommy, false);
    EXPECT_FALSE(spare.isActive());
    // The scene's own pistol is hidden too, so both guns of that kind have left the hand.
    EXPECT_EQ(active(), "tommy");
}

}  // namespace
}  // namespace rs
